#include "app/Options.hpp"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/JsonDoc.hpp"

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
std::string shown(std::string_view text) { return JsonDoc::printable(text, 60); }

ParsedCommandLine fault(const std::string& what) {
    ParsedCommandLine r;
    r.run = false;
    r.exitCode = kExitUsage;
    r.message = "error: " + what + "\n" + usageLine() + "\n";
    return r;
}

}  // namespace

std::string usageLine() {
    return "usage: sidearm [--headless] [--scene NAME | --scene-file PATH] [--frames N | --seconds S] "
           "[--frame-time DT] [--seed N] [--data-dir DIR] [--dump FILE] [--screenshot FILE] [--input FILE] [--record FILE] "
           "[--content DIR] [--mute] [--fullscreen | --window] [--geometry WxH] [--show-fps] [--profile] [--ad-delay S] "
           "[--ad-show S] [--ad-fail-load] [--ad-fail-show] [-h | --help] [-v | --version]";
}

std::string helpText() {
    return usageLine() +
           "\n\n"
           "  --headless         run without a window at a fixed frame time\n"
           "  --scene NAME       start in this scene of the scene list (default Menu)\n"
           "  --scene-file PATH  start in a scene file outside the list (tools and tests)\n"
           "  --frames N         stop after N frames, at most 10000000\n"
           "  --seconds S        stop after S seconds of frame time, at most 86400 (headless default: 10)\n"
           "  --frame-time DT    headless frame time in seconds, above 0 and at most 1 (default 1/60)\n"
           "  --seed N           random seed (default 1)\n"
           "  --data-dir DIR     folder of the progress store (default: the per-user data folder)\n"
           "  --content DIR      folder of the game's scenes and templates (default: content beside the program)\n"
           "  --dump FILE        write the state of the world as JSON at exit\n"
           "  --screenshot FILE  save a PNG picture of the last frame at exit (window or not)\n"
           "  --input FILE       play scripted input from a JSON file\n"
           "  --record FILE      write the input played to a JSON file at exit\n"
           "  --mute             no sound at all (no audio device is opened)\n"
           "  --fullscreen       the window fills the screen\n"
           "  --window           a window, not the full screen (the default)\n"
           "  --geometry WxH     the window's size in pixels, e.g. 1920x1080 (default 1280x720)\n"
           "  --show-fps         frame rate and frame time: drawn in the window, one line at exit headless\n"
           "  --profile          print the time spent in each phase of the frame at exit\n"
           "  --ad-delay S       seconds before simulated adverts load, 0 to 3600 (default 0.5)\n"
           "  --ad-show S        seconds a simulated advert runs, 0 to 3600 (default 2)\n"
           "  --ad-fail-load     every simulated advert fails to load\n"
           "  --ad-fail-show     every simulated advert fails to show\n"
           "  -h, --help         show this text\n"
           "  -v, --version      show the version\n"
           "\n"
           "exit codes: 0 done, 1 no window could open, 2 bad usage, 3 bad content or data (scene or input file, data\n"
           "folder, a store whose last save failed)\n";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    Options& o = r.options;
    bool framesGiven = false, secondsGiven = false, sceneGiven = false, sceneFileGiven = false, windowGiven = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string> inlineValue;  // --name=value
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = std::string(arg.substr(eq + 1));
            arg = arg.substr(0, eq);
        }
        std::string name(arg);
        if (name == "-h") name = "--help";
        if (name == "-v") name = "--version";
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        auto flag = [&](bool& target) {
            if (inlineValue) return false;
            target = true;
            return true;
        };

        if (name == "--headless") {
            if (!flag(o.headless)) return fault(name + " takes no value");
        } else if (name == "--help") {
            if (!flag(o.help)) return fault(name + " takes no value");
        } else if (name == "--version") {
            if (!flag(o.version)) return fault(name + " takes no value");
        } else if (name == "--mute") {
            if (!flag(o.mute)) return fault(name + " takes no value");
        } else if (name == "--show-fps") {
            if (!flag(o.showFps)) return fault(name + " takes no value");
        } else if (name == "--fullscreen" || name == "--window") {
            bool on = false;
            if (!flag(on)) return fault(name + " takes no value");
            o.fullscreen = name == "--fullscreen";  // the last one given wins
            windowGiven = true;
        } else if (name == "--geometry") {
            auto v = value();
            if (!v) return fault(name + " needs a value");
            const auto x = v->find('x');
            auto w = x == std::string::npos ? std::nullopt : number<int>(std::string_view(*v).substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : number<int>(std::string_view(*v).substr(x + 1));
            if (!w || !h || *w < kMinWindowSide || *h < kMinWindowSide || *w > kMaxWindowSide || *h > kMaxWindowSide)
                return fault(name + " needs WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinWindowSide) + " to " +
                             std::to_string(kMaxWindowSide) + " (got \"" + shown(*v) + "\")");
            o.width = *w;
            o.height = *h;
            windowGiven = true;
        } else if (name == "--profile") {
            if (!flag(o.profile)) return fault(name + " takes no value");
        } else if (name == "--scene" || name == "--scene-file" || name == "--data-dir" || name == "--dump" || name == "--input" ||
                   name == "--record" || name == "--screenshot" || name == "--content") {
            auto v = value();
            if (!v || v->empty()) return fault(name + " needs a value");
            if (name == "--scene") {
                // A scene name is a plain word of the list; anything else could only flood the log.
                if (v->size() > 128 || JsonDoc::printable(*v, v->size()) != *v)
                    return fault(name + " needs the name of a scene of the list (got \"" + shown(*v) + "\")");
                o.scene = *v;
                sceneGiven = true;
            } else if (name == "--scene-file") {
                o.sceneFile = *v;
                sceneFileGiven = true;
            } else if (name == "--data-dir") {
                o.dataDir = *v;
            } else if (name == "--content") {
                o.contentDir = *v;
            } else if (name == "--dump") {
                o.dumpFile = *v;
            } else if (name == "--input") {
                o.inputFile = *v;
            } else if (name == "--screenshot") {
                o.screenshotFile = *v;
            } else {
                o.recordFile = *v;
            }
        } else if (name == "--frames") {
            auto v = value();
            if (!v) return fault(name + " needs a value");
            auto n = number<long>(*v);
            if (!n || *n < 0 || *n > kMaxRunFrames)
                return fault(name + " needs a whole number of frames from 0 to " + std::to_string(kMaxRunFrames) + " (got \"" +
                             shown(*v) + "\")");
            o.frames = *n;
            framesGiven = true;
        } else if (name == "--seconds") {
            auto v = value();
            if (!v) return fault(name + " needs a value");
            auto s = number<double>(*v);
            if (!s || *s < 0 || *s > kMaxRunSeconds)
                return fault(name + " needs a number of seconds from 0 to 86400, a day (got \"" + shown(*v) + "\")");
            o.seconds = *s;
            secondsGiven = true;
        } else if (name == "--frame-time") {
            auto v = value();
            if (!v) return fault(name + " needs a value");
            auto dt = number<double>(*v);
            if (!dt || *dt <= 0 || *dt > kMaxFrameTime)
                return fault(name + " needs seconds above 0 and at most 1 (got \"" + shown(*v) + "\")");
            o.frameTime = static_cast<float>(*dt);
        } else if (name == "--seed") {
            auto v = value();
            if (!v) return fault(name + " needs a value");
            auto n = number<std::uint64_t>(*v);
            if (!n) return fault(name + " needs a whole number, 0 or more (got \"" + shown(*v) + "\")");
            o.seed = *n;
        } else if (name == "--ad-fail-load") {
            if (!flag(o.adFailLoad)) return fault(name + " takes no value");
        } else if (name == "--ad-fail-show") {
            if (!flag(o.adFailShow)) return fault(name + " takes no value");
        } else if (name == "--ad-delay" || name == "--ad-show") {
            auto v = value();
            if (!v) return fault(name + " needs a value");
            auto s = number<double>(*v);
            if (!s || *s < 0 || *s > kMaxAdSeconds)
                return fault(name + " needs seconds from 0 to 3600 (got \"" + shown(*v) + "\")");
            (name == "--ad-delay" ? o.adDelay : o.adShow) = static_cast<float>(*s);
        } else if (arg.starts_with("-")) {
            return fault("unknown option " + shown(name));
        } else {
            return fault("unexpected argument " + shown(name));
        }
    }

    if (framesGiven && secondsGiven) return fault("give --frames or --seconds, not both");
    if (sceneGiven && sceneFileGiven) return fault("give --scene or --scene-file, not both");
    if (windowGiven && o.headless) return fault("--fullscreen, --window and --geometry are for a window, not --headless");
    if (o.headless && !framesGiven && !secondsGiven) o.seconds = kDefaultHeadlessSeconds;

    if (o.help) {
        r.run = false;
        r.message = helpText();
    } else if (o.version) {
        r.run = false;
        r.message = std::string("sidearm ") + SIDEARM_VERSION + "\n";
    }
    return r;
}

}  // namespace sidearm
