#include "engine/SpriteSheetFile.hpp"

#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sidearm {
namespace {

using nlohmann::json;

bool hexColour(const std::string& s, std::uint32_t& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    out = s.size() == 7 ? (v << 8) | 0xFF : v;
    return true;
}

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
    Reader r{file, error};
    json doc;
    try {  // the library names the place of a syntax fault only through its exception
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        r.fail("not JSON", e.what());
        return nullptr;
    }
    if (!doc.is_object()) return r.fail("top", "expected an object"), nullptr;
    for (auto& [key, v] : doc.items())
        if (key != "size" && key != "palette" && key != "frames" && key != "clips")
            return r.fail("top", "unknown key \"" + key + "\""), nullptr;

    auto sheet = std::make_shared<SpriteSheet>();
    sheet->file = file;
    const json* size = doc.contains("size") ? &doc["size"] : nullptr;
    if (!size || !size->is_array() || size->size() != 2 || !(*size)[0].is_number_integer() || !(*size)[1].is_number_integer())
        return r.fail("size", "expected [width, height] in pixels"), nullptr;
    sheet->width = (*size)[0].get<int>();
    sheet->height = (*size)[1].get<int>();
    if (sheet->width < 1 || sheet->height < 1 || sheet->width > kMaxSide || sheet->height > kMaxSide)
        return r.fail("size", "each side must be 1.." + std::to_string(kMaxSide) + " pixels"), nullptr;

    std::map<char, std::uint32_t> palette{{'.', 0}};
    if (!doc.contains("palette") || !doc["palette"].is_object()) return r.fail("palette", "expected an object"), nullptr;
    for (auto& [key, v] : doc["palette"].items()) {
        if (key.size() != 1 || key == "." || std::isspace(static_cast<unsigned char>(key[0])))
            return r.fail("palette \"" + key + "\"", "a key is one character other than \".\" or a space"), nullptr;
        std::uint32_t c = 0;
        if (!v.is_string() || !hexColour(v.get<std::string>(), c))
            return r.fail("palette \"" + key + "\"", "expected \"#rrggbb\" or \"#rrggbbaa\""), nullptr;
        palette[key[0]] = c;
    }

    if (!doc.contains("frames") || !doc["frames"].is_array() || doc["frames"].empty())
        return r.fail("frames", "expected a non-empty array of frames"), nullptr;
    const json& frames = doc["frames"];
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const std::string where = "frames[" + std::to_string(f) + "]";
        const json& rows = frames[f];
        if (!rows.is_array() || rows.size() != static_cast<std::size_t>(sheet->height))
            return r.fail(where, "expected " + std::to_string(sheet->height) + " rows of text"), nullptr;
        std::vector<std::uint32_t> px;
        px.reserve(static_cast<std::size_t>(sheet->width * sheet->height));
        for (std::size_t y = 0; y < rows.size(); ++y) {
            const std::string rowWhere = where + " row " + std::to_string(y + 1);
            if (!rows[y].is_string()) return r.fail(rowWhere, "expected text"), nullptr;
            const std::string row = rows[y].get<std::string>();
            if (row.size() != static_cast<std::size_t>(sheet->width))
                return r.fail(rowWhere, std::to_string(row.size()) + " pixels, expected " + std::to_string(sheet->width)),
                       nullptr;
            for (std::size_t x = 0; x < row.size(); ++x) {
                auto it = palette.find(row[x]);
                if (it == palette.end())
                    return r.fail(rowWhere + " column " + std::to_string(x + 1),
                                  std::string("'") + row[x] + "' is not in the palette"),
                           nullptr;
                px.push_back(it->second);
            }
        }
        sheet->frames.push_back(std::move(px));
    }

    const int count = static_cast<int>(sheet->frames.size());
    if (!doc.contains("clips")) {
        sheet->clips.push_back({"still", "", {0}, 1, true});  // a plain picture: its first frame
        return sheet;
    }
    const json& clips = doc["clips"];
    if (!clips.is_array() || clips.empty()) return r.fail("clips", "expected a non-empty array"), nullptr;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const json& c = clips[i];
        std::string where = "clips[" + std::to_string(i) + "]";
        if (!c.is_object()) return r.fail(where, "expected an object"), nullptr;
        SpriteSheet::Clip clip;
        for (auto& [key, v] : c.items()) {
            if (key == "name" && v.is_string())
                clip.name = v.get<std::string>();
            else if (key == "when" && v.is_string() && v.get<std::string>() != "!")
                clip.when = v.get<std::string>();
            else if (key == "fps" && v.is_number() && v.get<double>() > 0 && v.get<double>() <= 120)
                clip.fps = v.get<float>();
            else if (key == "loop" && v.is_boolean())
                clip.loop = v.get<bool>();
            else if (key == "frames" && v.is_array() && !v.empty()) {
                for (std::size_t k = 0; k < v.size(); ++k) {
                    if (!v[k].is_number_integer())
                        return r.fail(where + " frames[" + std::to_string(k) + "]", "expected a frame number"), nullptr;
                    const auto n = v[k].get<long long>();
                    if (n < 0 || n >= count)
                        return r.fail(where + " frames[" + std::to_string(k) + "]", "frame " + std::to_string(n) +
                                                                                        " is past the sheet's end (" +
                                                                                        std::to_string(count) + " frames)"),
                               nullptr;
                    clip.frames.push_back(static_cast<int>(n));
                }
            } else
                return r.fail(where + " \"" + key + "\"",
                              "expected name/when as text, fps 0..120, loop true/false, frames a non-empty array"),
                       nullptr;
        }
        if (clip.frames.empty()) return r.fail(where, "needs \"frames\""), nullptr;
        const bool last = i + 1 == clips.size();
        if (last != clip.when.empty())
            return r.fail(where, last ? "the last clip is the default and has no \"when\""
                                      : "only the last clip may go without \"when\""),
                   nullptr;
        sheet->clips.push_back(std::move(clip));
    }
    return sheet;
}

std::shared_ptr<const SpriteSheet> SpriteSheetFile::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return parse(s.str(), path, error);
}

}  // namespace sidearm
