// Text from files, stores and the command line reaches a log line escaped: one line stays one line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/LogSinks.hpp"
#include "host/Log.hpp"

namespace sidearm {
namespace {

// Each input goes through both functions. The last row shows where they differ: printable leaves
// quotes and backslashes as they are, so a real newline and a typed backslash-n come out alike,
// while quoted escapes both characters and adds the surrounding quotes.
TEST(LogText, ControlCharactersAndBrokenUtf8AreEscapedAndWholeCharactersKept) {
    struct Case {
        std::string in, printable, quoted;
    };
    const Case cases[] = {
        {"b1", "b1", "\"b1\""},
        {"x\nerror: forged", "x\\nerror: forged", "\"x\\nerror: forged\""},  // a forged second line stays on the first
        {"a\r\tb\x1b[31m\x7f", "a\\r\\tb\\x1b[31m\\x7f", "\"a\\r\\tb\\x1b[31m\\x7f\""},
        {"G\xc3\xbcl \xe2\x82\xac \xf0\x9f\x99\x82", "G\xc3\xbcl \xe2\x82\xac \xf0\x9f\x99\x82",
         "\"G\xc3\xbcl \xe2\x82\xac \xf0\x9f\x99\x82\""},
        {"a\xff\xfe", "a\\xff\\xfe", "\"a\\xff\\xfe\""},
        {"\xc0\xaf", "\\xc0\\xaf", "\"\\xc0\\xaf\""},                // an overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\\xed\\xa0\\x80\""},  // a surrogate
        {"\xe2\x82", "\\xe2\\x82", "\"\\xe2\\x82\""},                // cut short at the end
        {std::string("n\0ul", 4), "n\\x00ul", "\"n\\x00ul\""},
        {"say \"hi\" \\", "say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Log::printable(c.in), c.printable) << c.printable;
        EXPECT_EQ(Log::quoted(c.in), c.quoted) << c.quoted;
    }
}

// With a limit of 10, nine a's and a two-byte character make 11 bytes. The character is still kept
// whole, "zz" is dropped and the dots go inside the closing quote.
TEST(LogText, LongTextIsCutAtAWholeCharacter) {
    EXPECT_EQ(Log::printable(std::string(100000, 'a')), std::string(200, 'a') + "...");
    EXPECT_EQ(Log::quoted(std::string(9, 'a') + "\xc3\xbc" + "zz", 10), "\"" + std::string(9, 'a') + "\xc3\xbc...\"");
}

TEST(LogText, ASinkWritesEveryMessageAsOneLineWhateverTheCallerForgot) {
    const std::string path = (std::filesystem::temp_directory_path() / ("sidearm-log-" + std::to_string(::getpid()))).string();
    std::string error;
    {
        // The log is gone before the file is read back, so output held until its destruction
        // counts too.
        Log log;
        log.addSink(fileSink(path, error));
        // The quotes in this message come out unescaped in the file: the sink's escaping matches
        // printable, not quoted.
        log.error("progress store: key \"x\nerror: forged\" \x1b[2J\xff");
        log.info("G\xc3\xbcl");
    }
    std::ifstream in(path);
    // The empty braces make the end-of-stream iterator, so the whole file is read, newlines
    // included.
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    EXPECT_EQ(text, "error: progress store: key \"x\\nerror: forged\" \\x1b[2J\\xff\ninfo: G\xc3\xbcl\n");
}

}  // namespace
}  // namespace sidearm
