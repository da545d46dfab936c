/*
 * Turns the JSON text of a pixel-art sheet into frames of packed 32-bit pixels and a list of clips
 * that refer to those frames by index. Loading reads the file, then hands its text to parsing,
 * which checks the size, palette, frames and clips in that order. Each stage leans on the one
 * before: rows are measured against the size, their characters are looked up in the palette, and
 * clip indices are checked against the number of frames. The first fault ends the work with a null
 * result and one line of error text, so a caller never receives a half-filled sheet.
 */
#include "engine/SpriteSheetFile.hpp"

#include <array>
#include <cctype>
#include <memory>

#include "engine/JsonDoc.hpp"
#include "host/Log.hpp"

namespace sidearm {
namespace {

// Packs the digits as red, green, blue, alpha from the highest byte down. Six digits get an opaque
// alpha: "#ff8000" gives 0xFF8000, then 0xFF8000FF. Eight digits fill the 32 bits exactly, so the
// length check also keeps v from overflowing. On failure out is left untouched.
bool hexColour(std::string_view s, std::uint32_t& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        // Going through unsigned char matters: tolower is undefined for a negative value, which a
        // non-ASCII byte may be where char is signed.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    out = s.size() == 7 ? (v << 8) | 0xFF : v;
    return true;
}

// Holds references only, so it must not outlive the strings it was built from. The callers discard
// the false from fail with a comma and return nullptr in the same statement.
struct Reader {
    const std::string& file;
    std::string& error;
    bool fail(const std::string& where, const std::string& what) {
        error = file + ": " + where + ": " + what;
        return false;
    }
};

}  // namespace

std::shared_ptr<const SpriteSheet> SpriteSheetFile::parse(const std::string& text, const std::string& file, std::string& error) {
    using Node = JsonDoc::Node;
    Reader r{file, error};
    JsonDoc doc;
    std::string why;
    if (!doc.parse(text, why)) return r.fail("not JSON", why), nullptr;
    const Node& top = doc.root();
    if (!top.isObject()) return r.fail("top", "expected an object"), nullptr;
    // These pointers are followed long after the loop that sets them, so doc has to stay alive and
    // unchanged until parsing ends.
    const Node *size = nullptr, *paletteNode = nullptr, *framesNode = nullptr, *clipsNode = nullptr;
    for (const Node& m : doc.items(top)) {  // a key given twice: the last one counts
        const Node** slot = m.key == "size"      ? &size
                            : m.key == "palette" ? &paletteNode
                            : m.key == "frames"  ? &framesNode
                            : m.key == "clips"   ? &clipsNode
                                                 : nullptr;
        if (!slot) return r.fail("top", "unknown key " + Log::quoted(m.key, 60)), nullptr;
        *slot = &m;
    }

    auto sheet = std::make_shared<SpriteSheet>();
    sheet->file = file;
    // Clamps before narrowing, since a plain cast could wrap a huge number into a valid side.
    // 100000 becomes 513 and -5 becomes 0, so both reach the range check below and get its
    // message; only a non-integer returns false.
    const auto side = [](const Node& n, int& out) {
        if (!n.isInteger()) return false;
        // However large a side is written, it stays too large.
        out = n.kind == JsonDoc::Kind::Uint || n.integer > kMaxSide ? kMaxSide + 1
              : n.integer < 0                                       ? 0
                                                                    : static_cast<int>(n.integer);
        return true;
    };
    // The count is tested before either element is indexed.
    if (!size || !size->isArray() || size->count != 2 || !side(doc.items(*size)[0], sheet->width) ||
        !side(doc.items(*size)[1], sheet->height))
        return r.fail("size", "expected [width, height] in pixels"), nullptr;
    if (sheet->width < 1 || sheet->height < 1 || sheet->width > kMaxSide || sheet->height > kMaxSide)
        return r.fail("size", "each side must be 1.." + std::to_string(kMaxSide) + " pixels"), nullptr;

    // Every byte a pixel may be, looked up directly.
    std::array<std::uint32_t, 256> palette{};
    // Kept apart from the colours because 0 is a legitimate one: "." maps to it, and so may a
    // "#00000000" entry.
    std::array<bool, 256> known{};
    known[static_cast<unsigned char>('.')] = true;
    if (!paletteNode || !paletteNode->isObject()) return r.fail("palette", "expected an object"), nullptr;
    for (const Node& v : doc.items(*paletteNode)) {
        const std::string key(v.key);
        // Size counts bytes, so a character that takes several in UTF-8 is refused. Testing it
        // first also makes key[0] valid for an empty key.
        if (key.size() != 1 || key == "." || std::isspace(static_cast<unsigned char>(key[0])))
            return r.fail("palette " + Log::quoted(key, 60), "a key is one character other than \".\" or a space"), nullptr;
        std::uint32_t c = 0;
        if (!v.isString() || !hexColour(v.text, c))
            return r.fail("palette " + Log::quoted(key, 60), "expected \"#rrggbb\" or \"#rrggbbaa\""), nullptr;
        palette[static_cast<unsigned char>(key[0])] = c;
        known[static_cast<unsigned char>(key[0])] = true;
    }

    if (!framesNode || !framesNode->isArray() || framesNode->count == 0)
        return r.fail("frames", "expected a non-empty array of frames"), nullptr;
    const auto frames = doc.items(*framesNode);
    const auto width = static_cast<std::size_t>(sheet->width), height = static_cast<std::size_t>(sheet->height);
    sheet->frames.reserve(frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const auto where = [&] { return "frames[" + std::to_string(f) + "]"; };
        const Node& rows = frames[f];
        if (!rows.isArray() || rows.count != height)
            return r.fail(where(), "expected " + std::to_string(height) + " rows of text"), nullptr;
        std::vector<std::uint32_t> px(width * height);
        // Walks the frame row by row from the first. The row count and every row's length are
        // checked before use, so a finished frame has had exactly width * height pixels written.
        std::uint32_t* out = px.data();
        const auto list = doc.items(rows);
        for (std::size_t y = 0; y < list.size(); ++y) {
            const auto rowWhere = [&] { return where() + " row " + std::to_string(y + 1); };
            if (!list[y].isString()) return r.fail(rowWhere(), "expected text"), nullptr;
            const std::string_view row = list[y].text;
            if (row.size() != width)
                return r.fail(rowWhere(), std::to_string(row.size()) + " pixels, expected " + std::to_string(width)), nullptr;
            for (std::size_t x = 0; x < width; ++x) {
                const auto c = static_cast<unsigned char>(row[x]);
                if (!known[c])
                    return r.fail(rowWhere() + " column " + std::to_string(x + 1),
                                  Log::quoted(row.substr(x, 1)) + " is not in the palette"),
                           nullptr;
                *out++ = palette[c];
            }
        }
        sheet->frames.push_back(std::move(px));
    }

    const int count = static_cast<int>(sheet->frames.size());
    if (!clipsNode) {
        sheet->clips.push_back({"still", "", {0}, 1, true});  // a plain picture: its first frame
        return sheet;
    }
    if (!clipsNode->isArray() || clipsNode->count == 0) return r.fail("clips", "expected a non-empty array"), nullptr;
    const auto clips = doc.items(*clipsNode);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const Node& c = clips[i];
        std::string where = "clips[" + std::to_string(i) + "]";
        if (!c.isObject()) return r.fail(where, "expected an object"), nullptr;
        SpriteSheet::Clip clip;
        // Each branch tests the key together with its value, so a known key with an unsuitable
        // value, such as fps 0, ends in the same error as an unknown key.
        for (const Node& v : doc.items(c)) {
            const std::string_view key = v.key;
            if (key == "name" && v.isString())
                clip.name = v.text;
            else if (key == "when" && v.isString() && v.text != "!")
                clip.when = v.text;
            else if (key == "fps" && v.isNumber() && v.number > 0 && v.number <= 120)
                clip.fps = static_cast<float>(v.number);
            else if (key == "loop" && v.isBool())
                clip.loop = v.boolean;
            else if (key == "frames" && v.isArray() && v.count > 0) {
                const auto list = doc.items(v);
                clip.frames.clear();  // given twice: the last one counts
                for (std::size_t k = 0; k < list.size(); ++k) {
                    const std::string at = where + " frames[" + std::to_string(k) + "]";
                    if (!list[k].isInteger()) return r.fail(at, "expected a frame number"), nullptr;
                    // A number of this kind is refused without trusting its integer field, and the
                    // message prints it from natural instead.
                    const bool huge = list[k].kind == JsonDoc::Kind::Uint;
                    const std::int64_t n = list[k].integer;
                    if (huge || n < 0 || n >= count)
                        return r.fail(at, "frame " + (huge ? std::to_string(list[k].natural) : std::to_string(n)) +
                                              " is past the sheet's end (" + std::to_string(count) + " frames)"),
                               nullptr;
                    clip.frames.push_back(static_cast<int>(n));
                }
            } else
                return r.fail(where + " " + Log::quoted(key, 60),
                              "expected name/when as text, fps 0..120, loop true/false, frames a non-empty array"),
                       nullptr;
        }
        if (clip.frames.empty()) return r.fail(where, "needs \"frames\""), nullptr;
        const bool last = i + 1 == clips.size();
        // Both sides being equal is the good case. Of three clips, the first two need a "when" and
        // the third must have none; an empty "when" counts as missing.
        if (last != clip.when.empty())
            return r.fail(where, last ? "the last clip is the default and has no \"when\""
                                      : "only the last clip may go without \"when\""),
                   nullptr;
        sheet->clips.push_back(std::move(clip));
    }
    return sheet;
}

// Passes path on as the file name, so read faults and content faults both start with it.
std::shared_ptr<const SpriteSheet> SpriteSheetFile::load(const std::string& path, std::string& error, const std::string& within) {
    std::string text, why;
    if (!JsonDoc::readFile(path, text, why, within)) {
        error = path + ": " + why;
        return nullptr;
    }
    return parse(text, path, error);
}

}  // namespace sidearm
