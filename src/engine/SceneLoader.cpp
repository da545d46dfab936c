// Scene and template files. A file is checked whole into a parsed form (every value converted, every
// path resolved to an object index) before anything is built, so a faulty file never leaves half a scene.
#include "engine/SceneLoader.hpp"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.hpp"
#include "engine/World.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/Object.hpp"

#ifndef SIDEARM_CONTENT_DIR
#define SIDEARM_CONTENT_DIR "content"
#endif

namespace sidearm {

using json = nlohmann::json;
using Tag = FieldType::Tag;

namespace {

/// A setting's value, converted from JSON and ready to store into the field.
struct Value {
    std::int32_t i = 0;
    bool b = false;
    float f[4] = {0, 0, 0, 0};
    std::string text;  // Text; Template name; Binding component
    std::string op;    // Binding operation
    int ref = -1;      // ObjectRef, ComponentRef, Binding: object index in the list it was checked in; -1 none
    std::vector<Value> items;                                  // Array
    std::vector<std::pair<const FieldInfo*, Value>> members;  // Record
};

struct Setting {
    const FieldInfo* field;
    Value value;
    int base = 0;  // where the list the value was checked in starts in the final object list
};

struct ParsedComponent {
    const ComponentInfo* info;
    std::vector<Setting> settings;
};

struct Node {
    int parent = -1;
    std::vector<int> children;
    std::string name, tag;
    int layer = 0;
    bool shown = true;
    Vec3 position{}, euler{}, scale{1, 1, 1};
    std::vector<ParsedComponent> components;
};

}  // namespace

struct ParsedScene {
    std::string file;
    Vec2 gravity{0, -9.81f};
    std::vector<Node> nodes;  // parents before children, in file order
    std::vector<int> tops;    // the objects at the top, in order
};

namespace {

// ---------------------------------------------------------------------------------------------
// JSON reading

std::string got(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return j.dump();
        case json::value_t::string: {
            std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
            if (s.size() > 48) s = s.substr(0, 44) + "...\"";
            return "text " + s;
        }
        case json::value_t::array: return "an array of " + std::to_string(j.size());
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// A key written twice in one JSON object would otherwise be dropped silently (the last one wins), so the
// parser's callback watches every object's keys and remembers where the first repeat was.
struct DuplicateWatch {
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
        std::vector<std::string> keys;
    };
    std::vector<Frame> stack;
    bool found = false;
    std::vector<json> where;  // segments down to the object holding the repeated key: strings and indices
    std::string key;

    void elementDone() {
        if (!stack.empty() && stack.back().array) ++stack.back().index;
    }
    bool operator()(int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start: stack.push_back({}); break;
            case json::parse_event_t::array_start: stack.push_back({true, 0, {}, {}}); break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!stack.empty()) stack.pop_back();
                elementDone();
                break;
            case json::parse_event_t::value: elementDone(); break;
            case json::parse_event_t::key: {
                if (stack.empty()) break;
                Frame& f = stack.back();
                const std::string& k = parsed.get_ref<const std::string&>();
                if (!found && std::find(f.keys.begin(), f.keys.end(), k) != f.keys.end()) {
                    found = true;
                    key = k;
                    for (std::size_t i = 0; i + 1 < stack.size(); ++i) {
                        if (stack[i].array) where.emplace_back(stack[i].index);
                        else where.emplace_back(stack[i].key);
                    }
                }
                f.keys.push_back(k);
                f.key = k;
                break;
            }
        }
        return true;
    }
};

// Parse text; on a fault, error is "FILE: line L, column C: WHAT" or names the repeated key.
bool parseJson(const std::string& text, const std::string& file, json& out, std::string& error) {
    DuplicateWatch watch;
    try {
        out = json::parse(text.begin(), text.end(), [&watch](int d, json::parse_event_t e, json& p) {
            return watch(d, e, p);
        });
    } catch (const json::parse_error& e) {
        std::size_t byte = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + byte, '\n'));
        std::size_t lastNl = text.rfind('\n', byte == 0 ? 0 : byte - 1);
        std::size_t column = (lastNl == std::string::npos || byte == 0) ? byte + 1 : byte - lastNl;
        std::string what = e.what();
        if (auto p = what.find("column"); p != std::string::npos) {
            if (auto c = what.find(": ", p); c != std::string::npos) what = what.substr(c + 2);
        } else if (auto c = what.find("] "); c != std::string::npos) {
            what = what.substr(c + 2);
        }
        error = file + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": not valid JSON: " + what;
        return false;
    }
    if (watch.found) {
        // Name the object the repeat sits in, by walking "objects"/"children" down the parsed document.
        std::string objectPath;
        const json* cur = &out;
        std::size_t i = 0;
        auto& w = watch.where;
        while (i + 1 < w.size() && w[i].is_string() && w[i + 1].is_number() &&
               (w[i] == "objects" || w[i] == "children") && cur->is_object() && cur->contains(w[i].get<std::string>())) {
            const json& list = (*cur)[w[i].get<std::string>()];
            auto idx = w[i + 1].get<std::size_t>();
            if (!list.is_array() || idx >= list.size()) break;
            cur = &list[idx];
            std::string n = "#" + std::to_string(idx);
            if (cur->is_object()) {
                if (auto it = cur->find("name"); it != cur->end() && it->is_string()) n = it->get<std::string>();
                else if (auto t = cur->find("template"); t != cur->end() && t->is_string()) n = t->get<std::string>();
            }
            objectPath += (objectPath.empty() ? "" : "/") + n;
            i += 2;
        }
        std::string prefix = file + ": " + (objectPath.empty() ? "" : "object " + objectPath + ": ");
        std::size_t rest = w.size() - i;
        if (rest == 1 && w[i] == "components")
            error = prefix + "component " + inQuotes(watch.key) + " given twice";
        else if (rest == 1 && w[i] == "overrides")
            error = prefix + "override of " + inQuotes(watch.key) + " given twice";
        else if (rest == 2 && (w[i] == "components" || w[i] == "overrides") && w[i + 1].is_string())
            error = prefix + "component " + w[i + 1].get<std::string>() + ": setting " + inQuotes(watch.key) + " given twice";
        else
            error = prefix + "key " + inQuotes(watch.key) + " given twice";
        return false;
    }
    return true;
}

// Template names become file names, so only plain names pass: no folders, no dots at the start.
bool safeName(std::string_view n) {
    if (n.empty() || n.size() > 128 || n.front() == '.' || n.front() == ' ') return false;
    for (unsigned char c : n)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == ' ' || c == '.' || c >= 0x80)) return false;
    return n.find("..") == std::string_view::npos;
}

bool readNumber(const json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

bool readVec(const json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!readNumber(j[i], out[i])) return false;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readColor(const json& j, float* out) {
    out[3] = 1;
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
            int hi = hexDigit(s[k + 1]), lo = hexDigit(s[k + 2]);
            if (hi < 0 || lo < 0) return false;
            out[k / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!readNumber(j[i], out[i]) || out[i] < 0 || out[i] > 1) return false;
    return true;
}

std::vector<std::string_view> splitPath(std::string_view p) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = p.find('/', start);
        parts.push_back(p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// ---------------------------------------------------------------------------------------------
// The loader's state

struct Loader {
    World* world = nullptr;
    const ComponentRegistry* registry = nullptr;
    std::string contentDir;
    std::map<std::string, std::shared_ptr<const ParsedScene>, std::less<>> templates;
    std::map<std::string, std::string, std::less<>> templateErrors;
    std::vector<std::string> checking;  // templates being checked now, to catch one that contains itself
    std::vector<std::string> scenes;
    bool scenesRead = false;

    std::string templatePath(std::string_view name) const { return contentDir + "/templates/" + std::string(name) + ".json"; }
    // The checked template, or null with error set ("unknown template" or the template's own fault).
    std::shared_ptr<const ParsedScene> loadTemplate(const std::string& name, std::string& error);
    std::shared_ptr<ParsedScene> checkDocument(const std::string& text, const std::string& file, bool isTemplate,
                                               const std::string& templateName, std::string& error);
};

// Checks one file into a ParsedScene. Pass one reads the objects and their component kinds (and expands
// templates), pass two converts every setting, once every object a path may name is known.
class Checker {
public:
    Checker(Loader& loader, const std::string& file, bool isTemplate, ParsedScene& out)
        : loader_(loader), file_(file), isTemplate_(isTemplate), out_(out) {}

    bool scene(const json& doc) {
        if (!doc.is_object()) return fail(file_ + ": expected a JSON object at the top, got " + got(doc));
        for (auto& [k, v] : doc.items()) {
            if (k == "gravity") {
                float g[2];
                if (!readVec(v, 2, g)) return fail(file_ + ": \"gravity\": expected 2D vector [x, y], got " + got(v));
                out_.gravity = {g[0], g[1]};
            } else if (k != "objects") {
                return fail(file_ + ": unknown key " + inQuotes(k));
            }
        }
        auto it = doc.find("objects");
        if (it == doc.end()) return fail(file_ + ": \"objects\" missing");
        if (!it->is_array()) return fail(file_ + ": \"objects\": expected an array of objects, got " + got(*it));
        for (std::size_t i = 0; i < it->size(); ++i)
            if (!object((*it)[i], -1, i, "")) return false;
        return settings();
    }

    bool templateRoot(const json& doc, const std::string& name) {
        defaultName_ = name;
        if (!object(doc, -1, 0, "")) return false;
        return settings();
    }

    std::string error;

private:
    struct Pending {
        int node;
        std::size_t component;
        const FieldInfo* field;
        const json* value;
    };

    bool fail(std::string e) {
        error = std::move(e);
        return false;
    }

    std::string pathOf(int node) const {
        std::string p;
        for (int n = node; n >= 0; n = out_.nodes[static_cast<std::size_t>(n)].parent)
            p = out_.nodes[static_cast<std::size_t>(n)].name + (p.empty() ? "" : "/" + p);
        return p;
    }
    std::string at(const std::string& path) const { return file_ + ": object " + path + ": "; }

    // One object (or template instance) of the file, with its children.
    bool object(const json& j, int parent, std::size_t index, const std::string& parentPath) {
        std::string placeholder = (parentPath.empty() ? "" : parentPath + "/") + "#" + std::to_string(index);
        if (!j.is_object()) return fail(at(placeholder) + "expected an object, got " + got(j));
        if (j.contains("template")) return instance(j, parent, placeholder, parentPath);

        auto nameIt = j.find("name");
        std::string name;
        if (nameIt != j.end()) {
            if (!nameIt->is_string()) return fail(at(placeholder) + "\"name\": expected text, got " + got(*nameIt));
            name = nameIt->get<std::string>();
        } else if (parent < 0 && !defaultName_.empty()) {
            name = defaultName_;  // a template's root is named after its file unless it says otherwise
        } else {
            return fail(at(placeholder) + "object without a name");
        }
        if (name.empty() || name.find('/') != std::string::npos)
            return fail(at(placeholder) + "\"name\": expected a non-empty name without \"/\", got " + got(*nameIt));
        std::string path = (parentPath.empty() ? "" : parentPath + "/") + name;

        int self = static_cast<int>(out_.nodes.size());
        out_.nodes.emplace_back();
        out_.nodes.back().parent = parent;
        out_.nodes.back().name = name;
        link(self, parent);

        for (auto& [k, v] : j.items()) {
            if (k == "name") continue;
            if (k == "components") {
                if (!v.is_object()) return fail(at(path) + "\"components\": expected an object keyed by component kind, got " + got(v));
                for (auto& [kind, body] : v.items())
                    if (!component(self, path, kind, body)) return false;
            } else if (k == "children") {
                if (!v.is_array()) return fail(at(path) + "\"children\": expected an array of objects, got " + got(v));
            } else if (k == "overrides") {
                return fail(at(path) + "\"overrides\" belongs to template instances");
            } else if (!placement(node(self), k, v, path)) {
                return false;
            }
        }
        if (auto c = j.find("children"); c != j.end())
            for (std::size_t i = 0; i < c->size(); ++i)
                if (!object((*c)[i], self, i, path)) return false;
        return true;
    }

    Node& node(int i) { return out_.nodes[static_cast<std::size_t>(i)]; }

    void link(int self, int parent) {
        if (parent < 0) out_.tops.push_back(self);
        else node(parent).children.push_back(self);
    }

    // The keys every object shares: tag, layer, shown and the local placement.
    bool placement(Node& n, const std::string& k, const json& v, const std::string& path) {
        if (k == "tag") {
            if (!v.is_string()) return fail(at(path) + "\"tag\": expected text, got " + got(v));
            n.tag = v.get<std::string>();
        } else if (k == "layer") {
            if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 31)
                return fail(at(path) + "\"layer\": expected integer 0..31, got " + got(v));
            n.layer = v.get<int>();
        } else if (k == "shown") {
            if (!v.is_boolean()) return fail(at(path) + "\"shown\": expected boolean, got " + got(v));
            n.shown = v.get<bool>();
        } else if (k == "position" || k == "rotation" || k == "scale") {
            float f[3];
            if (!readVec(v, 3, f)) return fail(at(path) + inQuotes(k) + ": expected 3D vector [x, y, z], got " + got(v));
            Vec3& target = k == "position" ? n.position : k == "rotation" ? n.euler : n.scale;
            target = {f[0], f[1], f[2]};
        } else {
            return fail(at(path) + "unknown key " + inQuotes(k));
        }
        return true;
    }

    bool component(int self, const std::string& path, const std::string& kind, const json& body) {
        const ComponentInfo* info = loader_.registry->find(kind);
        if (!info) return fail(at(path) + "unknown component " + inQuotes(kind));
        if (!body.is_object()) return fail(at(path) + "component " + kind + ": expected an object of settings, got " + got(body));
        node(self).components.push_back({info, {}});
        std::size_t ci = node(self).components.size() - 1;
        for (auto& [name, value] : body.items()) {
            const FieldInfo* field = info->fields.find(name);
            if (!field) return fail(at(path) + "component " + kind + ": unknown setting " + inQuotes(name));
            pending_.push_back({self, ci, field, &value});
        }
        return true;
    }

    // A copy of a template: its checked objects are appended, the instance's own keys replace the root's.
    bool instance(const json& j, int parent, const std::string& placeholder, const std::string& parentPath) {
        const json& t = j["template"];
        std::string shown = placeholder;
        if (auto n = j.find("name"); n != j.end() && n->is_string()) shown = (parentPath.empty() ? "" : parentPath + "/") + n->get<std::string>();
        if (!t.is_string() || !safeName(t.get_ref<const std::string&>()))
            return fail(at(shown) + "\"template\": expected template name, got " + got(t));
        std::string tname = t.get<std::string>();
        std::string why;
        auto tpl = loader_.loadTemplate(tname, why);
        if (!tpl) return fail(at(shown) + why);

        int base = static_cast<int>(out_.nodes.size());
        for (const Node& src : tpl->nodes) {
            Node n = src;
            n.parent = src.parent < 0 ? parent : src.parent + base;
            for (int& c : n.children) c += base;
            for (auto& pc : n.components)
                for (auto& s : pc.settings) s.base += base;
            out_.nodes.push_back(std::move(n));
        }
        link(base, parent);
        Node& root = node(base);
        root.position = {};  // where an instance stands is the scene's say, not the template's
        std::string path = (parentPath.empty() ? "" : parentPath + "/") + root.name;
        for (auto& [k, v] : j.items()) {
            if (k == "template" || k == "overrides") continue;
            if (k == "name") {
                if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
                    v.get_ref<const std::string&>().find('/') != std::string::npos)
                    return fail(at(shown) + "\"name\": expected a non-empty name without \"/\", got " + got(v));
                root.name = v.get<std::string>();
                path = (parentPath.empty() ? "" : parentPath + "/") + root.name;
            } else if (k == "components" || k == "children") {
                return fail(at(path) + inQuotes(k) + " cannot be given to a template instance; use \"overrides\"");
            } else if (!placement(node(base), k, v, path)) {
                return false;
            }
        }
        if (auto o = j.find("overrides"); o != j.end()) {
            if (!o->is_object()) return fail(at(path) + "\"overrides\": expected an object keyed by component kind, got " + got(*o));
            for (auto& [kind, body] : o->items()) {
                const ComponentInfo* info = loader_.registry->find(kind);
                if (!info) return fail(at(path) + "unknown component " + inQuotes(kind));
                auto& comps = node(base).components;
                auto found = std::find_if(comps.begin(), comps.end(), [&](const ParsedComponent& c) { return c.info == info; });
                if (found == comps.end())
                    return fail(at(path) + "template " + inQuotes(tname) + " has no component " + inQuotes(kind) + " to override");
                if (!body.is_object()) return fail(at(path) + "component " + kind + ": expected an object of settings, got " + got(body));
                for (auto& [name, value] : body.items()) {
                    const FieldInfo* field = info->fields.find(name);
                    if (!field) return fail(at(path) + "component " + kind + ": unknown setting " + inQuotes(name));
                    pending_.push_back({base, static_cast<std::size_t>(found - comps.begin()), field, &value});
                }
            }
        }
        return true;
    }

    bool settings() {
        for (const Pending& p : pending_) {
            Value v;
            std::string why = convert(*p.value, *p.field->type, p.field->name, v);
            if (!why.empty()) {
                auto& pc = node(p.node).components[p.component];
                return fail(at(pathOf(p.node)) + "component " + pc.info->name + ": " + why);
            }
            node(p.node).components[p.component].settings.push_back({p.field, std::move(v), 0});
        }
        return true;
    }

    // The object a path names: from the scene's top, or in a template from its root ("" or "." is the root).
    int resolve(std::string_view path) const {
        const std::vector<int>* list = &out_.tops;
        if (isTemplate_) {
            if (path.empty() || path == ".") return 0;
            list = &out_.nodes[0].children;
        } else if (path.empty()) {
            return -1;
        }
        int found = -1;
        for (std::string_view part : splitPath(path)) {
            found = -1;
            for (int c : *list)
                if (out_.nodes[static_cast<std::size_t>(c)].name == part) {
                    found = c;
                    break;
                }
            if (found < 0) return -1;
            list = &out_.nodes[static_cast<std::size_t>(found)].children;
        }
        return found;
    }

    bool carries(int n, std::string_view kind) const {
        for (auto& c : out_.nodes[static_cast<std::size_t>(n)].components)
            if (c.info->name == kind) return true;
        return false;
    }

    // Convert one value; returns "" or "setting LABEL: what went wrong".
    std::string convert(const json& j, const FieldType& t, const std::string& label, Value& v) {
        auto expected = [&](const std::string& what) { return "setting " + label + ": expected " + what + ", got " + got(j); };
        switch (t.tag) {
            case Tag::Int:
                if (!j.is_number_integer()) return expected(t.name);
                if (j.is_number_unsigned() ? j.get<std::uint64_t>() > INT32_MAX
                                           : (j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX))
                    return expected("32-bit integer");
                v.i = static_cast<std::int32_t>(j.get<std::int64_t>());
                return {};
            case Tag::Float:
                if (!readNumber(j, v.f[0])) return expected(j.is_number() ? "number within float range" : t.name);
                return {};
            case Tag::Bool:
                if (!j.is_boolean()) return expected(t.name);
                v.b = j.get<bool>();
                return {};
            case Tag::Text:
                if (!j.is_string()) return expected(t.name);
                v.text = j.get<std::string>();
                return {};
            case Tag::Vec2:
                if (!readVec(j, 2, v.f)) return expected(t.name);
                return {};
            case Tag::Vec3:
                if (!readVec(j, 3, v.f)) return expected(t.name);
                return {};
            case Tag::Color:
                if (!readColor(j, v.f)) return expected("colour [r, g, b] or [r, g, b, a] with channels 0..1, or \"#rrggbb\"");
                return {};
            case Tag::ObjectRef:
            case Tag::ComponentRef: {
                if (j.is_null()) return {};
                if (!j.is_string()) return expected(t.name);
                v.ref = resolve(j.get_ref<const std::string&>());
                if (v.ref < 0) return "setting " + label + ": no object at path " + inQuotes(j.get_ref<const std::string&>());
                if (t.tag == Tag::ComponentRef && !carries(v.ref, t.componentKind))
                    return "setting " + label + ": object " + inQuotes(j.get_ref<const std::string&>()) + " has no " + t.componentKind;
                return {};
            }
            case Tag::Template: {
                if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) return {};
                if (!j.is_string()) return expected(t.name);
                const auto& name = j.get_ref<const std::string&>();
                if (!safeName(name)) return expected(t.name);
                // A template may name itself (a bomb that drops bombs): it is being checked, so let it pass.
                if (std::find(loader_.checking.begin(), loader_.checking.end(), name) == loader_.checking.end()) {
                    std::string why;
                    if (!loader_.loadTemplate(name, why)) return "setting " + label + ": " + why;
                }
                v.text = name;
                return {};
            }
            case Tag::Array: {
                if (!j.is_array()) return expected(t.name);
                v.items.resize(j.size());
                for (std::size_t i = 0; i < j.size(); ++i) {
                    std::string why = convert(j[i], *t.element, label + "[" + std::to_string(i) + "]", v.items[i]);
                    if (!why.empty()) return why;
                }
                return {};
            }
            case Tag::Record: {
                if (!j.is_object()) return expected(t.name);
                const FieldList* fields = t.record();
                for (auto& [name, value] : j.items()) {
                    const FieldInfo* f = fields->find(name);
                    if (!f) return "setting " + label + ": unknown setting " + inQuotes(name);
                    Value m;
                    std::string why = convert(value, *f->type, label + "." + name, m);
                    if (!why.empty()) return why;
                    v.members.emplace_back(f, std::move(m));
                }
                return {};
            }
            case Tag::Binding: {
                if (!j.is_object()) return expected(t.name);
                for (auto& [k, _] : j.items())
                    if (k != "object" && k != "component" && k != "op") return "setting " + label + ": unknown key " + inQuotes(k);
                auto o = j.find("object"), c = j.find("component"), op = j.find("op");
                if (o == j.end() || !o->is_string() || c == j.end() || !c->is_string() || op == j.end() || !op->is_string())
                    return expected(t.name + " with three texts");
                const auto& path = o->get_ref<const std::string&>();
                const auto& kind = c->get_ref<const std::string&>();
                const auto& opName = op->get_ref<const std::string&>();
                const ComponentInfo* info = loader_.registry->find(kind);
                if (!info) return "setting " + label + ": unknown component " + inQuotes(kind);
                v.ref = resolve(path);
                if (v.ref < 0) return "setting " + label + ": no object at path " + inQuotes(path);
                if (!carries(v.ref, kind)) return "setting " + label + ": object " + inQuotes(path) + " has no " + kind;
                if (!info->fields.findOperation(opName)) return "setting " + label + ": " + kind + " has no operation " + inQuotes(opName);
                v.text = kind;
                v.op = opName;
                return {};
            }
        }
        return expected(t.name);
    }

    Loader& loader_;
    const std::string& file_;
    bool isTemplate_;
    ParsedScene& out_;
    std::string defaultName_;
    std::vector<Pending> pending_;
};

// Store a checked value into a field, objects being the final list the value's indices count in.
void store(const Value& v, const FieldType& t, void* field, const std::vector<Object*>& objects, int base) {
    auto target = [&](int ref) -> Object* { return ref < 0 ? nullptr : objects[static_cast<std::size_t>(base + ref)]; };
    switch (t.tag) {
        case Tag::Int: *static_cast<std::int32_t*>(field) = v.i; break;
        case Tag::Float: *static_cast<float*>(field) = v.f[0]; break;
        case Tag::Bool: *static_cast<bool*>(field) = v.b; break;
        case Tag::Text: *static_cast<std::string*>(field) = v.text; break;
        case Tag::Vec2: *static_cast<Vec2*>(field) = {v.f[0], v.f[1]}; break;
        case Tag::Vec3: *static_cast<Vec3*>(field) = {v.f[0], v.f[1], v.f[2]}; break;
        case Tag::Color: *static_cast<Color*>(field) = {v.f[0], v.f[1], v.f[2], v.f[3]}; break;
        case Tag::ObjectRef: *static_cast<Ref<Object>*>(field) = target(v.ref); break;
        case Tag::ComponentRef: t.assignComponent(field, target(v.ref)); break;
        case Tag::Template: *static_cast<TemplateRef*>(field) = TemplateRef{v.text}; break;
        case Tag::Array:
            t.resize(field, v.items.size());
            for (std::size_t i = 0; i < v.items.size(); ++i) store(v.items[i], *t.element, t.at(field, i), objects, base);
            break;
        case Tag::Record:
            for (auto& [f, m] : v.members) store(m, *f->type, f->address(field), objects, base);
            break;
        case Tag::Binding: *static_cast<Binding*>(field) = Binding{target(v.ref), v.text, v.op}; break;
    }
}


std::shared_ptr<ParsedScene> Loader::checkDocument(const std::string& text, const std::string& file,
                                                              bool isTemplate, const std::string& templateName,
                                                              std::string& error) {
    json doc;
    if (!parseJson(text, file, doc, error)) return nullptr;
    auto out = std::make_shared<ParsedScene>();
    out->file = file;
    Checker checker(*this, file, isTemplate, *out);
    bool ok = isTemplate ? checker.templateRoot(doc, templateName) : checker.scene(doc);
    if (!ok) {
        error = checker.error;
        return nullptr;
    }
    return out;
}

std::shared_ptr<const ParsedScene> Loader::loadTemplate(const std::string& name, std::string& error) {
    if (auto it = templates.find(name); it != templates.end()) return it->second;
    if (auto it = templateErrors.find(name); it != templateErrors.end()) {
        error = it->second;
        return nullptr;
    }
    if (std::find(checking.begin(), checking.end(), name) != checking.end()) {
        error = "template " + inQuotes(name) + " contains itself";
        return nullptr;  // not cached: the outer check records the failure of the template as a whole
    }
    std::string path = templatePath(name), text;
    if (!safeName(name) || !readFile(path, text)) {
        error = "unknown template " + inQuotes(name);
        templateErrors.emplace(name, error);
        return nullptr;
    }
    checking.push_back(name);
    std::string why;
    auto parsed = checkDocument(text, path, true, name, why);
    checking.pop_back();
    if (!parsed) {
        error = "template " + inQuotes(name) + " is faulty: " + why;
        templateErrors.emplace(name, error);
        return nullptr;
    }
    templates.emplace(name, parsed);
    return parsed;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SceneLoader

struct SceneLoader::Impl : Loader {
    // Objects of a checked file under parent, components made and settings stored, no hooks run.
    std::vector<Object*> make(const ParsedScene& s, Object* parent);
};

std::vector<Object*> SceneLoader::Impl::make(const ParsedScene& s, Object* parent) {
    std::vector<Object*> objects;
    objects.reserve(s.nodes.size());
    World& w = *world;
    for (const Node& n : s.nodes) {
        Object* up = n.parent < 0 ? parent : objects[static_cast<std::size_t>(n.parent)];
        Object& o = w.makeObject(n.name, up);
        o.setTag(n.tag);
        o.setLayer(n.layer);
        if (!n.shown) o.setShown(false);
        Transform& tr = o.transform();
        tr.setLocalPosition(n.position);
        tr.setLocalEuler(n.euler);
        tr.setLocalScale(n.scale);
        for (const ParsedComponent& pc : n.components) o.addComponent(pc.info->make());
        objects.push_back(&o);
    }
    // Every object exists now, so references can be set.
    for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        const Node& n = s.nodes[i];
        auto& comps = objects[i]->components();
        std::size_t first = comps.size() - n.components.size();
        for (std::size_t c = 0; c < n.components.size(); ++c) {
            void* owner = static_cast<Component*>(comps[first + c].get());
            for (const Setting& st : n.components[c].settings)
                store(st.value, *st.field->type, st.field->address(owner), objects, st.base);
        }
    }
    return objects;
}


SceneLoader::SceneLoader(World& world) : impl_(std::make_unique<Impl>()) {
    impl_->world = &world;
    impl_->registry = &world.registry();
    impl_->contentDir = world.contentDir().empty() ? std::string(SIDEARM_CONTENT_DIR) : world.contentDir();
}

SceneLoader::SceneLoader(const ComponentRegistry& registry, std::string contentDir) : impl_(std::make_unique<Impl>()) {
    impl_->registry = &registry;
    impl_->contentDir = std::move(contentDir);
}

SceneLoader::~SceneLoader() = default;

std::shared_ptr<const ParsedScene> SceneLoader::check(const std::string& path, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = path + ": cannot read the file";
        return nullptr;
    }
    return checkText(text, path, error);
}

std::shared_ptr<const ParsedScene> SceneLoader::checkText(const std::string& text, const std::string& file, std::string& error) {
    return impl_->checkDocument(text, file, false, "", error);
}

std::size_t SceneLoader::objectCount(const ParsedScene& scene) { return scene.nodes.size(); }

void SceneLoader::build(const ParsedScene& scene) {
    if (!impl_->world) return;
    impl_->make(scene, nullptr);
}

Vec2 SceneLoader::gravityOf(const ParsedScene& scene) { return scene.gravity; }

Object* SceneLoader::instantiate(const TemplateRef& t, Vec3 position, Quat rotation, std::string& error) {
    if (!impl_->world) {
        error = "templates can only be built into a world";
        return nullptr;
    }
    if (!t) {
        error = "no template named";
        return nullptr;
    }
    auto parsed = impl_->loadTemplate(t.name, error);
    if (!parsed) return nullptr;
    std::vector<Object*> made = impl_->make(*parsed, nullptr);
    Object* root = made.front();
    root->transform().setLocalRotation(rotation);
    root->transform().setLocalPosition(position);
    return root;
}

bool SceneLoader::templateExists(const std::string& name) {
    std::string ignored;
    return impl_->loadTemplate(name, ignored) != nullptr;
}

const std::vector<std::string>& SceneLoader::sceneList() {
    if (impl_->scenesRead) return impl_->scenes;
    impl_->scenesRead = true;
    std::string file = impl_->contentDir + "/scenes/scenes.json", text, error;
    json doc;
    auto refuse = [&](const std::string& why) -> const std::vector<std::string>& {
        impl_->scenes.clear();
        if (impl_->world) impl_->world->log().error(why);
        return impl_->scenes;
    };
    if (!readFile(file, text)) return refuse(file + ": cannot read the file");
    if (!parseJson(text, file, doc, error)) return refuse(error);
    auto it = doc.is_object() ? doc.find("scenes") : doc.end();
    if (it == doc.end() || !it->is_array()) return refuse(file + ": expected {\"scenes\": [names]}");
    for (const json& n : *it) {
        // Names become file names, so the list must hold plain names only.
        if (!n.is_string() || !safeName(n.get_ref<const std::string&>()))
            return refuse(file + ": \"scenes\": expected scene names, got " + got(n));
        impl_->scenes.push_back(n.get<std::string>());
    }
    return impl_->scenes;
}

std::string SceneLoader::scenePath(const std::string& name) {
    const auto& list = sceneList();
    if (std::find(list.begin(), list.end(), name) == list.end()) return {};
    return impl_->contentDir + "/scenes/" + name + ".json";
}

}  // namespace sidearm
