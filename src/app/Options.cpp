#include "app/Options.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "host/Log.hpp"

namespace sidearm {

namespace {

// A frame time longer than this would make a single frame run thousands of physics steps.
constexpr double kMaxFrameTime = 1.0;
// A window smaller than this cannot show the controls; larger than this no display is.
constexpr int kMinWindowSide = 160, kMaxWindowSide = 16384;
// Longer advert delays are no use and would overflow the service's clock arithmetic.
constexpr double kMaxAdSeconds = 3600;

// A decimal number as from_chars reads one: no space, no '+', no hexadecimal; the whole text. Through strtod,
// as the browser build's C++ library has no floating-point from_chars; one path, so both builds agree.
// The game sets no locale, so the decimal point is '.'.
std::optional<double> decimal(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with('-')) digits.remove_prefix(1);
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.')) return std::nullopt;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return std::nullopt;
    const std::string copy(text);  // strtod needs the end of the text marked
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

template <class T>
std::optional<T> number(std::string_view text) {
    if constexpr (std::is_floating_point_v<T>) {
        auto value = decimal(text);
        if (!value || !std::isfinite(*value)) return std::nullopt;
        return static_cast<T>(*value);
    } else {
        T value{};
        const char* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, value);
        if (ec != std::errc{} || p != end || text.empty()) return std::nullopt;
        return value;
    }
}

// What the user typed, as it may stand in the error line.
std::string shown(std::string_view text) { return Log::printable(text, 60); }
std::string gotten(const std::string& value) { return " (got \"" + shown(value) + "\")"; }

ParsedCommandLine fault(const std::string& what) {
    ParsedCommandLine r;
    r.run = false;
    r.exitCode = kExitUsage;
    r.message = "error: " + what + "\n" + usageLine() + "\n";
    return r;
}

// What an option wants after it.
enum class Takes {
    nothing,  // a switch: "--mute=no" is refused
    word,     // a name or a path: any text but the empty one
    value,    // a figure that the option's reader checks, the empty text included
};

// One option: its spellings, what it takes, its line in --help and how its value lands in Options. read
// returns "" when it took the value, else what the option needs, which follows its name in the error line.
struct OptionRow {
    std::string_view name;
    std::string_view alias;  ///< a short spelling, or ""
    std::string_view metavar;
    Takes takes;
    bool orPrevious;  ///< an alternative to the row before, in the usage line: [--frames N | --seconds S]
    std::string_view help;
    std::string (*read)(Options&, const std::string&);
};

std::string taken() { return {}; }

// Every option, in the order of the usage line and of --help.
constexpr OptionRow kOptions[] = {
    {"--headless", "", "", Takes::nothing, false, "run without a window at a fixed frame time",
     [](Options& o, const std::string&) { return o.headless = true, taken(); }},
    {"--scene", "", "NAME", Takes::word, false, "start in this scene of the scene list (default Menu)",
     [](Options& o, const std::string& v) {
         // A scene name is a plain word of the list; anything else could only flood the log.
         if (v.size() > 128 || Log::printable(v, v.size()) != v) return "needs the name of a scene of the list" + gotten(v);
         return o.scene = v, taken();
     }},
    {"--scene-file", "", "PATH", Takes::word, true, "start in a scene file outside the list (tools and tests)",
     [](Options& o, const std::string& v) { return o.sceneFile = v, taken(); }},
    {"--frames", "", "N", Takes::value, false, "stop after N frames, at most 10000000",
     [](Options& o, const std::string& v) {
         auto n = number<long>(v);
         if (!n || *n < 0 || *n > kMaxRunFrames)
             return "needs a whole number of frames from 0 to " + std::to_string(kMaxRunFrames) + gotten(v);
         return o.frames = *n, taken();
     }},
    {"--seconds", "", "S", Takes::value, true, "stop after S seconds of frame time, at most 86400 (headless default: 10)",
     [](Options& o, const std::string& v) {
         auto s = number<double>(v);
         if (!s || *s < 0 || *s > kMaxRunSeconds) return "needs a number of seconds from 0 to 86400, a day" + gotten(v);
         return o.seconds = *s, taken();
     }},
    {"--frame-time", "", "DT", Takes::value, false, "headless frame time in seconds, above 0 and at most 1 (default 1/60)",
     [](Options& o, const std::string& v) {
         auto dt = number<double>(v);
         if (!dt || *dt <= 0 || *dt > kMaxFrameTime) return "needs seconds above 0 and at most 1" + gotten(v);
         return o.frameTime = static_cast<float>(*dt), taken();
     }},
    {"--seed", "", "N", Takes::value, false, "random seed (default 1)",
     [](Options& o, const std::string& v) {
         auto n = number<std::uint64_t>(v);
         if (!n) return "needs a whole number, 0 or more" + gotten(v);
         return o.seed = *n, taken();
     }},
    {"--data-dir", "", "DIR", Takes::word, false, "folder of the progress store (default: the per-user data folder)",
     [](Options& o, const std::string& v) { return o.dataDir = v, taken(); }},
    {"--dump", "", "FILE", Takes::word, false, "write the state of the world as JSON at exit",
     [](Options& o, const std::string& v) { return o.dumpFile = v, taken(); }},
    {"--screenshot", "", "FILE", Takes::word, false, "save a PNG picture of the last frame at exit (window or not)",
     [](Options& o, const std::string& v) { return o.screenshotFile = v, taken(); }},
    {"--input", "", "FILE", Takes::word, false, "play scripted input from a JSON file",
     [](Options& o, const std::string& v) { return o.inputFile = v, taken(); }},
    {"--record", "", "FILE", Takes::word, false, "write the input played to a JSON file at exit",
     [](Options& o, const std::string& v) { return o.recordFile = v, taken(); }},
    {"--content", "", "DIR", Takes::word, false,
     "folder of the game's scenes and templates (default: content beside the program)",
     [](Options& o, const std::string& v) { return o.contentDir = v, taken(); }},
    {"--mute", "", "", Takes::nothing, false, "no sound at all (no audio device is opened)",
     [](Options& o, const std::string&) { return o.mute = true, taken(); }},
    // Of --fullscreen and --window the last one given wins.
    {"--fullscreen", "", "", Takes::nothing, false, "the window fills the screen",
     [](Options& o, const std::string&) { return o.fullscreen = true, taken(); }},
    {"--window", "", "", Takes::nothing, true, "a window, not the full screen (the default)",
     [](Options& o, const std::string&) { return o.fullscreen = false, taken(); }},
    {"--geometry", "", "WxH", Takes::value, false,
     "the window's size in pixels, e.g. 1920x1080 (default 1280x720); headless, the screen's",
     [](Options& o, const std::string& v) {
         const auto x = v.find('x');
         auto w = x == std::string::npos ? std::nullopt : number<int>(std::string_view(v).substr(0, x));
         auto h = x == std::string::npos ? std::nullopt : number<int>(std::string_view(v).substr(x + 1));
         if (!w || !h || *w < kMinWindowSide || *h < kMinWindowSide || *w > kMaxWindowSide || *h > kMaxWindowSide)
             return "needs WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinWindowSide) + " to " +
                    std::to_string(kMaxWindowSide) + gotten(v);
         o.width = *w;
         o.height = *h;
         return taken();
     }},
    {"--show-fps", "", "", Takes::nothing, false, "frame rate and frame time: drawn in the window, one line at exit headless",
     [](Options& o, const std::string&) { return o.showFps = true, taken(); }},
    {"--profile", "", "", Takes::nothing, false, "print the time spent in each phase of the frame at exit",
     [](Options& o, const std::string&) { return o.profile = true, taken(); }},
    {"--ad-delay", "", "S", Takes::value, false, "seconds before simulated adverts load, 0 to 3600 (default 0.5)",
     [](Options& o, const std::string& v) {
         auto s = number<double>(v);
         if (!s || *s < 0 || *s > kMaxAdSeconds) return "needs seconds from 0 to 3600" + gotten(v);
         return o.adDelay = static_cast<float>(*s), taken();
     }},
    {"--ad-show", "", "S", Takes::value, false, "seconds a simulated advert runs, 0 to 3600 (default 2)",
     [](Options& o, const std::string& v) {
         auto s = number<double>(v);
         if (!s || *s < 0 || *s > kMaxAdSeconds) return "needs seconds from 0 to 3600" + gotten(v);
         return o.adShow = static_cast<float>(*s), taken();
     }},
    {"--ad-fail-load", "", "", Takes::nothing, false, "every simulated advert fails to load",
     [](Options& o, const std::string&) { return o.adFailLoad = true, taken(); }},
    {"--ad-fail-show", "", "", Takes::nothing, false, "every simulated advert fails to show",
     [](Options& o, const std::string&) { return o.adFailShow = true, taken(); }},
    {"--prove", "", "NAME", Takes::word, false, "play a level of the scene list by itself until it wins; --record writes the win",
     [](Options& o, const std::string& v) {
         if (v.size() > 128 || Log::printable(v, v.size()) != v) return "needs the name of a scene of the list" + gotten(v);
         return o.prove = v, taken();
     }},
    {"--no-kills", "", "", Takes::nothing, false, "with --prove: win without killing anything",
     [](Options& o, const std::string&) { return o.noKills = true, taken(); }},
    {"--all-kills", "", "", Takes::nothing, true, "with --prove: kill every enemy soldier and plane before the finish",
     [](Options& o, const std::string&) { return o.allKills = true, taken(); }},
    {"--prove-budget", "", "FRAMES", Takes::value, false,
     "with --prove: frames the search may simulate over all its branches (default 6000000)",
     [](Options& o, const std::string& v) {
         auto n = number<long>(v);
         if (!n || *n <= 0 || *n > kMaxProveFrames)
             return "needs a whole number of frames above 0 and at most " + std::to_string(kMaxProveFrames) + gotten(v);
         return o.proveBudget = *n, taken();
     }},
    {"--prove-time", "", "S", Takes::value, false, "with --prove: seconds of wall time the search may take at most (default 900)",
     [](Options& o, const std::string& v) {
         auto s = number<double>(v);
         if (!s || *s <= 0 || *s > kMaxRunSeconds) return "needs seconds above 0 and at most 86400" + gotten(v);
         return o.proveTime = *s, taken();
     }},
    {"--help", "-h", "", Takes::nothing, false, "show this text",
     [](Options& o, const std::string&) { return o.help = true, taken(); }},
    {"--version", "-v", "", Takes::nothing, false, "show the version",
     [](Options& o, const std::string&) { return o.version = true, taken(); }},
};
constexpr std::size_t kOptionCount = std::size(kOptions);

// The row of a spelling, or kOptionCount when there is none.
std::size_t rowOf(std::string_view spelling) {
    for (std::size_t i = 0; i < kOptionCount; ++i)
        if (kOptions[i].name == spelling || (!kOptions[i].alias.empty() && kOptions[i].alias == spelling)) return i;
    return kOptionCount;
}

// An option with its value's name: "--frames N"; with its short spelling before it, joined by between.
std::string spelt(const OptionRow& row, std::string_view between) {
    std::string s = row.alias.empty() ? std::string() : std::string(row.alias) + std::string(between);
    s += row.name;
    if (!row.metavar.empty()) s += " " + std::string(row.metavar);
    return s;
}

}  // namespace

std::string usageLine() {
    std::string line = "usage: sidearm";
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        const OptionRow& row = kOptions[i];
        line += (row.orPrevious ? " | " : " [") + spelt(row, " | ");
        if (i + 1 == kOptionCount || !kOptions[i + 1].orPrevious) line += "]";
    }
    return line;
}

std::string helpText() {
    // The column where the options' texts start; a longer spelling pushes its own text out.
    constexpr std::size_t kColumn = 21;
    std::string text = usageLine() + "\n\n";
    for (const OptionRow& row : kOptions) {
        std::string head = "  " + spelt(row, ", ");
        head.resize(std::max(head.size() + 1, kColumn), ' ');
        text += head + std::string(row.help) + "\n";
    }
    return text +
           "\n"
           "exit codes: 0 done, 1 no window could open, 2 bad usage, 3 bad content or data (scene or input file, data\n"
           "folder, a store whose last save failed; --prove: a scene that is not a level), 4 --prove found no win within\n"
           "its budget\n";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    Options& o = r.options;
    bool given[kOptionCount] = {};

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string> inlineValue;  // --name=value
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = std::string(arg.substr(eq + 1));
            arg = arg.substr(0, eq);
        }
        const std::size_t at = rowOf(arg);
        if (at == kOptionCount) return fault((arg.starts_with("-") ? "unknown option " : "unexpected argument ") + shown(arg));
        const OptionRow& row = kOptions[at];
        const std::string name(row.name);  // errors name the long spelling, whichever was typed
        std::string value;
        if (row.takes == Takes::nothing) {
            if (inlineValue) return fault(name + " takes no value");
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return fault(name + " needs a value");
        }
        if (row.takes == Takes::word && value.empty()) return fault(name + " needs a value");
        if (std::string needs = row.read(o, value); !needs.empty()) return fault(name + " " + needs);
        given[at] = true;
    }

    auto was = [&](std::string_view name) { return given[rowOf(name)]; };
    if (was("--frames") && was("--seconds")) return fault("give --frames or --seconds, not both");
    if (was("--scene") && was("--scene-file")) return fault("give --scene or --scene-file, not both");
    if ((was("--fullscreen") || was("--window")) && o.headless)
        return fault("--fullscreen and --window are for a window, not --headless");
    if (was("--no-kills") && was("--all-kills")) return fault("give --no-kills or --all-kills, not both");
    if (o.prove.empty() && (was("--no-kills") || was("--all-kills") || was("--prove-budget") || was("--prove-time")))
        return fault("--no-kills, --all-kills, --prove-budget and --prove-time go with --prove");
    if (!o.prove.empty()) {
        // The proof plays headless by itself and writes only its record.
        for (std::string_view other : {"--scene", "--scene-file", "--input", "--dump", "--screenshot", "--frames", "--seconds"})
            if (was(other)) return fault(std::string(other) + " does not go with --prove");
        if (was("--fullscreen") || was("--window") || was("--geometry")) return fault("--prove runs without a window");
        o.headless = true;
    }
    if (o.headless && !was("--frames") && !was("--seconds")) o.seconds = kDefaultHeadlessSeconds;

    if (o.help) {
        r.run = false;
        r.message = helpText();
    } else if (o.version) {
        r.run = false;
        r.message = std::string("sidearm ") + SIDEARM_VERSION + "\n";
    }
    return r;
}

std::string unknownSceneFault(const std::string& scene, const std::vector<std::string>& sceneList) {
    if (sceneList.empty() || std::find(sceneList.begin(), sceneList.end(), scene) != sceneList.end()) return {};
    std::string names;
    for (const std::string& s : sceneList) names += (names.empty() ? "" : ", ") + shown(s);
    return "unknown scene " + shown(scene) + " for --scene; the scene list holds " + names;
}

}  // namespace sidearm
