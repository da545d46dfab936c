// Scene and template files. A file is checked whole into a parsed form (every value converted, every
// path resolved to an object index) before anything is built, so a faulty file never leaves half a scene.
#include "engine/SceneLoader.hpp"
#include "engine/SpriteSheetFile.hpp"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engine/CollisionMatrix.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/JsonDoc.hpp"
#include "engine/World.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/Object.hpp"

namespace sidearm {

using Tag = FieldType::Tag;

namespace {

// Value holds a list of Member and each Member holds a Value, so one of the two has to be declared
// before it is complete. This is how a record inside a record, to any depth, fits in one Value.
struct Member;

/// A setting's value, converted from JSON and ready to store into the field.
struct Value {
    // Holds an Int setting as it is, and for a Choice the position of the matching text in the
    // type's choices: the third choice is stored as 2.
    std::int32_t i = 0;
    bool b = false;
    // Float uses f[0], Vec2 the first two, Vec3 the first three and Color all four, as red, green,
    // blue and alpha.
    float f[4] = {0, 0, 0, 0};
    std::string text;  // Text; Template name; Binding component
    std::string op;    // Binding operation
    int ref = -1;      // ObjectRef, ComponentRef, Binding: object index in the list it was checked in; -1 none
    std::shared_ptr<const SpriteSheet> sheet;  // Sheet
    std::vector<Value> items;                  // Array
    std::vector<Member> members;               // Record
};

// A named struct rather than std::pair: a pair holding the still incomplete Value is rejected by
// some standard libraries, a vector of a declared struct is not.
struct Member {
    // Not owned: the parsed form keeps bare pointers to the field and component descriptions, so
    // whatever owns those has to outlive each ParsedScene made from them.
    const FieldInfo* field;
    Value value;
};

struct Setting {
    const FieldInfo* field;
    Value value;
    // Starts at 0 and grows with each copy. If a template's list is copied to index 4 of another
    // template, and that one to index 10 of a scene, base is 14, and a ref of 2 in the value means
    // object 16.
    int base = 0;  // where the list the value was checked in starts in the final object list
};

// A component kind on an object, with just the settings a file gave. Fields not listed keep what
// the kind's make() left in them. The list is stored front to back, so a later entry for a field
// is written over an earlier one.
struct ParsedComponent {
    const ComponentInfo* info;
    std::vector<Setting> settings;
};

// One object in a flat list. parent and children are indices into ParsedScene::nodes, not
// pointers, so a template's list can be copied elsewhere by adding an offset. A parent of -1 means
// a top object.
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

// The finished result of a check, later turned into live objects by make, which finds each parent
// among the objects it has already made and so depends on parents coming first. In a template,
// nodes[0] is the root, which resolve and instantiate count on.
struct ParsedScene {
    std::string file;
    Vec2 gravity{0, -9.81f};
    std::vector<Node> nodes;  // parents before children, in file order
    std::vector<int> tops;    // the objects at the top, in order
};

namespace {

// ---------------------------------------------------------------------------------------------
// JSON reading

using JNode = JsonDoc::Node;

std::string got(const JNode& j) { return JsonDoc::describe(j); }

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Parse text; on a fault, error is "FILE: line L, column C: not valid JSON: WHAT".
bool parseDoc(const std::string& text, const std::string& file, JsonDoc& doc, std::string& error) {
    std::string why;
    if (doc.parse(text, why)) return true;
    error = file + ": " + why;
    return false;
}

// Template names become file names, so only plain names pass: no folders, no dots at the start.
bool safeName(std::string_view n) {
    if (n.empty() || n.size() > 128 || n.front() == '.' || n.front() == ' ') return false;
    // Read as unsigned char because std::isalnum is undefined for negative values, which a plain
    // char can give. Bytes from 0x80 up pass, so names in UTF-8 with letters outside ASCII are
    // accepted.
    for (unsigned char c : n)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == ' ' || c == '.' || c >= 0x80)) return false;
    // Single dots inside a name are fine, two in a row are not: "boss.v2" passes and "boss..v2" is
    // refused.
    return n.find("..") == std::string_view::npos;
}

// Tests the range before the cast, since converting a double too large for float is undefined:
// 1e39 is refused because FLT_MAX is about 3.4e38. out is left alone on failure.
bool readNumber(const JNode& j, float& out) {
    if (!j.isNumber()) return false;
    double d = j.number;
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

// The length must match exactly; there is no padding or cutting. On a fault part of out may
// already be written, as with [1, "a"], so callers use it only after true.
bool readVec(const JsonDoc& doc, const JNode& j, std::size_t n, float* out) {
    if (!j.isArray() || j.count != n) return false;
    auto items = doc.items(j);
    for (std::size_t i = 0; i < n; ++i)
        if (!readNumber(items[i], out[i])) return false;
    return true;
}

// The value of one hex digit in either case, 'b' and 'B' both giving 11, or -1 for another
// character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Alpha starts at 1, so a colour given with three channels or as "#rrggbb" is opaque. Accepts hex
// text with or without alpha, or an array of three or four numbers.
bool readColor(const JsonDoc& doc, const JNode& j, float* out) {
    out[3] = 1;
    if (j.isString()) {
        const auto& s = j.text;
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // Each turn reads the two digits after position k. For "#ff8000", k runs 0, 2, 4 and gives
        // 255/255 = 1, 128/255 = about 0.502, and 0. With nine characters a fourth turn at k = 6
        // replaces the alpha.
        for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
            int hi = hexDigit(s[k + 1]), lo = hexDigit(s[k + 2]);
            if (hi < 0 || lo < 0) return false;
            out[k / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        return true;
    }
    // Channels in the array form are fractions, not bytes: [255, 0, 0] is refused because 255 is
    // above 1.
    if (!j.isArray() || (j.count != 3 && j.count != 4)) return false;
    auto items = doc.items(j);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!readNumber(items[i], out[i]) || out[i] < 0 || out[i] > 1) return false;
    return true;
}

// Cuts at each slash and keeps empty parts: "a//b" gives "a", "" and "b", and an empty path gives
// one empty part. Object names are never empty, so an empty part matches nothing in resolve. The
// parts are views into p, which has to outlive them.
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
    // Null when the loader was made from a registry alone. Such a loader can check files, but
    // build and instantiate give up early.
    World* world = nullptr;
    const ComponentRegistry* registry = nullptr;
    std::string contentDir;
    // Each checked template is kept for the loader's lifetime and not read again, so a file edited
    // meanwhile has no effect here. Faults are kept in templateErrors in the same way, so a faulty
    // template is checked once and then reports the same message.
    std::map<std::string, std::shared_ptr<const ParsedScene>, std::less<>> templates;
    std::map<std::string, std::string, std::less<>> templateErrors;
    std::vector<std::string> checking;  // templates being checked now, to catch one that contains itself
    std::vector<std::string> scenes;
    bool scenesRead = false;
    CollisionMatrix layers;
    std::string layersError;  // a faulty layers file fails every check
    bool layersRead = false;
    JsonDoc sceneDoc;  // the buffers of the last scene parsed, for the next
    bool sceneDocBusy = false;
    std::string sceneText;  // the same for the last scene file's text

    // Reads layers.json on first use. The flag is set before the read, so a failed read isn't
    // repeated; its message stays in layersError, which checkDocument looks at before it checks
    // anything.
    const CollisionMatrix& matrix() {
        if (!layersRead) {
            layersRead = true;
            layers.read(contentDir + "/layers.json", layersError);
        }
        return layers;
    }

    std::map<std::string, std::shared_ptr<const SpriteSheet>, std::less<>> sheets;
    std::map<std::string, std::string, std::less<>> sheetErrors;
    // The checked sheet of content/art, or null with error set to the sheet's own fault.
    std::shared_ptr<const SpriteSheet> loadSheet(const std::string& name, std::string& error) {
        // A hit returns without touching error, so callers judge by the pointer and not by the
        // text.
        if (auto it = sheets.find(name); it != sheets.end()) return it->second;
        // The comma first copies the remembered fault into error and then returns null.
        if (auto it = sheetErrors.find(name); it != sheetErrors.end()) return error = it->second, nullptr;
        // The name goes straight into a path here. The caller must have passed it through safeName
        // first, as the Sheet case of convert does.
        auto sheet = SpriteSheetFile::load(contentDir + "/art/" + name + ".json", error);
        if (sheet)
            sheets.emplace(name, sheet);
        else
            sheetErrors.emplace(name, error);
        return sheet;
    }

    std::string templatePath(std::string_view name) const { return contentDir + "/templates/" + std::string(name) + ".json"; }
    // The checked template, or null with error set ("unknown template" or the template's own fault).
    std::shared_ptr<const ParsedScene> loadTemplate(std::string_view name, std::string& error);
    std::shared_ptr<ParsedScene> checkDocument(const std::string& text, const std::string& file, bool isTemplate,
                                               const std::string& templateName, std::string& error);
};

// Checks one file into a ParsedScene. Pass one reads the objects and their component kinds (and expands
// templates), pass two converts every setting, once every object a path may name is known.
class Checker {
public:
    // Keeps references to all its arguments but the flag, and queues pointers into doc, so doc
    // must stay unchanged until the check ends. A Checker serves one document.
    Checker(Loader& loader, const JsonDoc& doc, const std::string& file, bool isTemplate, ParsedScene& out)
        : loader_(loader), doc_(doc), file_(file), isTemplate_(isTemplate), out_(out) {}

    bool scene() {
        const JNode& top = doc_.root();
        if (!top.isObject()) return fail(file_ + ": expected a JSON object at the top, got " + got(top));
        if (auto* k = doc_.repeatedKey(top)) return fail(file_ + ": key " + inQuotes(*k) + " given twice");
        // Each top key is looked at before the objects are read, so a misspelled key is reported
        // even if the objects are faulty too, and "gravity" may stand before or after "objects".
        for (const JNode& m : doc_.items(top)) {
            if (m.key == "gravity") {
                float g[2];
                if (!readVec(doc_, m, 2, g)) return fail(file_ + ": \"gravity\": expected 2D vector [x, y], got " + got(m));
                out_.gravity = {g[0], g[1]};
            } else if (m.key != "objects") {
                return fail(file_ + ": unknown key " + inQuotes(m.key));
            }
        }
        const JNode* objects = doc_.find(top, "objects");
        if (!objects) return fail(file_ + ": \"objects\" missing");
        if (!objects->isArray()) return fail(file_ + ": \"objects\": expected an array of objects, got " + got(*objects));
        auto list = doc_.items(*objects);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!object(list[i], -1, i, "")) return false;
        // The order matters: the kinds' checks read converted settings, and settings can only be
        // converted once the loop above has added each object that a path may name.
        return settings() && kindChecks();
    }

    // The whole document is the root object. It is added first, with no parent, which puts it at
    // index 0.
    bool templateRoot(const std::string& name) {
        defaultName_ = name;
        if (!object(doc_.root(), -1, 0, "")) return false;
        return settings() && kindChecks();
    }

    std::string error;

private:
    // The component is kept as a node and component index, because both vectors may still grow and
    // move their elements while pass one runs. value points into the document.
    struct Pending {
        int node;
        std::size_t component;
        const FieldInfo* field;
        const JNode* value;
    };

    // The top objects are at depth 0, so levels 0 to 99 are accepted and an object at depth 100 is
    // refused.
    static constexpr int kMaxDepth = 100;
    // Templates copy their objects into every instance, so a small file can still ask for millions.
    static constexpr std::size_t kMaxObjects = 1'000'000;

    // Asked before anything is added, so a file that wants too much is refused before memory is
    // spent on it. With 999,990 objects present, a template of 10 still fits and one of 11
    // doesn't. The limit also keeps object indices well within int.
    bool room(std::size_t more) {
        if (out_.nodes.size() + more <= kMaxObjects) return true;
        return fail(file_ + ": more than " + std::to_string(kMaxObjects) + " objects, the most a scene may hold");
    }

    // Always returns false, so a check can record its fault and leave in one statement.
    bool fail(std::string e) {
        error = std::move(e);
        return false;
    }

    // Walks up through the parents and puts each name in front: "Barrel", then "Gun/Barrel", then
    // "Ship/Gun/Barrel". In a template the result begins with the root's name, which the paths
    // that resolve reads leave out.
    std::string pathOf(int node) const {
        std::string p;
        for (int n = node; n >= 0; n = out_.nodes[static_cast<std::size_t>(n)].parent)
            p = out_.nodes[static_cast<std::size_t>(n)].name + (p.empty() ? "" : "/" + p);
        return p;
    }
    std::string at(const std::string& path) const { return file_ + ": object " + path + ": "; }
    static std::string join(const std::string& parentPath, std::string_view name) {
        return parentPath.empty() ? std::string(name) : parentPath + "/" + std::string(name);
    }
    // A slash separates the names in a path, so an object with one in its name could not be
    // reached by any path.
    static bool goodName(const JNode& n) { return n.isString() && !n.text.empty() && n.text.find('/') == std::string::npos; }

    // One object (or template instance) of the file, with its children.
    bool object(const JNode& j, int parent, std::size_t index, const std::string& parentPath, int depth = 0) {
        // Names the object in messages until its real name is known: the third child of Ship is
        // "Ship/#2".
        std::string placeholder = join(parentPath, "#" + std::to_string(index));
        if (!j.isObject()) return fail(at(placeholder) + "expected an object, got " + got(j));
        // The check recurses per level; a hostile file must not run it out of stack.
        if (depth >= kMaxDepth)
            return fail(at(placeholder) + "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        // Decided before other keys are read, because an instance follows different rules: its
        // name is optional, "overrides" is allowed, and "components" and "children" are not.
        if (doc_.find(j, "template")) return instance(j, parent, placeholder, parentPath);

        const JNode* nameNode = doc_.find(j, "name");
        std::string name;
        if (nameNode) {
            if (!goodName(*nameNode))
                return fail(at(placeholder) + "\"name\": expected a non-empty name without \"/\", got " + got(*nameNode));
            name = nameNode->text;
        } else if (parent < 0 && !defaultName_.empty()) {
            name = defaultName_;  // a template's root is named after its file unless it says otherwise
        } else {
            return fail(at(placeholder) + "object without a name");
        }
        std::string path = join(parentPath, name);
        if (auto* k = doc_.repeatedKey(j)) return fail(at(path) + "key " + inQuotes(*k) + " given twice");

        if (!room(1)) return false;
        // Held as an index, not a reference: reading the children appends to the same vector,
        // which may move its elements. That is why node(self) is looked up afresh each time.
        int self = static_cast<int>(out_.nodes.size());
        out_.nodes.emplace_back();
        out_.nodes.back().parent = parent;
        out_.nodes.back().name = name;
        link(self, parent);

        // Noted in the loop and read after it, so faults in the object's own keys come up before
        // faults in its children, wherever "children" stands in the file.
        const JNode* children = nullptr;
        for (const JNode& m : doc_.items(j)) {
            if (m.key == "name") continue;
            if (m.key == "components") {
                if (!m.isObject())
                    return fail(at(path) + "\"components\": expected an object keyed by component kind, got " + got(m));
                if (auto* k = doc_.repeatedKey(m)) return fail(at(path) + "component " + inQuotes(*k) + " given twice");
                for (const JNode& c : doc_.items(m))
                    if (!component(self, path, c)) return false;
            } else if (m.key == "children") {
                if (!m.isArray()) return fail(at(path) + "\"children\": expected an array of objects, got " + got(m));
                children = &m;
            } else if (m.key == "overrides") {
                return fail(at(path) + "\"overrides\" belongs to template instances");
            } else if (!placement(node(self), m, path)) {
                return false;
            }
        }
        if (children) {
            auto list = doc_.items(*children);
            for (std::size_t i = 0; i < list.size(); ++i)
                if (!object(list[i], self, i, path, depth + 1)) return false;
        }
        return true;
    }

    // The reference holds only until the next object is appended.
    Node& node(int i) { return out_.nodes[static_cast<std::size_t>(i)]; }

    // Appends in the order of the calls, so siblings keep their file order. firstNamed relies on
    // this to pick the first of two objects with the same name.
    void link(int self, int parent) {
        if (parent < 0)
            out_.tops.push_back(self);
        else
            node(parent).children.push_back(self);
    }

    // The keys every object shares: tag, layer, shown and the local placement.
    bool placement(Node& n, const JNode& v, const std::string& path) {
        std::string_view k = v.key;
        if (k == "tag") {
            if (!v.isString()) return fail(at(path) + "\"tag\": expected text, got " + got(v));
            n.tag = v.text;
        } else if (k == "layer") {
            // A text is looked up among the names in layers.json, a number is taken as the layer's
            // index. Either way n.layer ends up as the number that make hands to the object.
            if (v.isString()) {
                n.layer = loader_.matrix().layerOf(v.text);
                if (n.layer < 0) return fail(at(path) + "\"layer\": unknown layer " + inQuotes(v.text) + " (see layers.json)");
            } else if (v.kind != JsonDoc::Kind::Int || v.integer < 0 || v.integer > 31) {
                return fail(at(path) + "\"layer\": expected integer 0..31, got " + got(v));
            } else {
                n.layer = static_cast<int>(v.integer);
            }
        } else if (k == "shown") {
            if (!v.isBool()) return fail(at(path) + "\"shown\": expected boolean, got " + got(v));
            n.shown = v.boolean;
        } else if (k == "position" || k == "rotation" || k == "scale") {
            float f[3];
            if (!readVec(doc_, v, 3, f)) return fail(at(path) + inQuotes(k) + ": expected 3D vector [x, y, z], got " + got(v));
            Vec3& target = k == "position" ? n.position : k == "rotation" ? n.euler : n.scale;
            target = {f[0], f[1], f[2]};
        } else {
            // Each key not handled by the caller or above ends the check, so a typing mistake such
            // as "postion" is reported instead of being dropped.
            return fail(at(path) + "unknown key " + inQuotes(k));
        }
        return true;
    }

    // The settings of one component (or of an override of one), queued for pass two.
    bool queueSettings(int self, std::size_t ci, const std::string& path, const JNode& body) {
        const ComponentInfo* info = node(self).components[ci].info;
        if (!body.isObject())
            return fail(at(path) + "component " + info->name + ": expected an object of settings, got " + got(body));
        if (auto* k = doc_.repeatedKey(body))
            return fail(at(path) + "component " + info->name + ": setting " + inQuotes(*k) + " given twice");
        for (const JNode& m : doc_.items(body)) {
            const FieldInfo* field = info->fields.find(m.key);
            if (!field) return fail(at(path) + "component " + info->name + ": unknown setting " + inQuotes(m.key));
            // Conversion waits because a setting may name an object further down the file. The
            // address of the JSON node is kept until settings() runs, so the document must not be
            // parsed into again before then.
            pending_.push_back({self, ci, field, &m});
        }
        return true;
    }

    // The caller has refused repeated kinds, so an object has at most one component of each kind.
    // carries and the search for an override's target depend on that.
    bool component(int self, const std::string& path, const JNode& body) {
        const ComponentInfo* info = loader_.registry->find(std::string(body.key));
        if (!info) return fail(at(path) + "unknown component " + inQuotes(body.key));
        node(self).components.push_back({info, {}});
        return queueSettings(self, node(self).components.size() - 1, path, body);
    }

    // A copy of a template: its checked objects are appended, the instance's own keys replace the root's.
    bool instance(const JNode& j, int parent, const std::string& placeholder, const std::string& parentPath) {
        // Can't be null: object() calls this only after finding the key.
        const JNode& t = *doc_.find(j, "template");
        const JNode* nameNode = doc_.find(j, "name");
        // The path for messages until the name has been checked. A bad name falls back to the
        // placeholder instead of appearing as part of a path.
        std::string shown = nameNode && goodName(*nameNode) ? join(parentPath, nameNode->text) : placeholder;
        if (auto* k = doc_.repeatedKey(j)) return fail(at(shown) + "key " + inQuotes(*k) + " given twice");
        if (!t.isString() || !safeName(t.text)) return fail(at(shown) + "\"template\": expected template name, got " + got(t));
        if (nameNode && !goodName(*nameNode))
            return fail(at(shown) + "\"name\": expected a non-empty name without \"/\", got " + got(*nameNode));
        std::string why;
        // May check a whole other file first, with its own Checker and document, and that file may
        // hold instances too. The result is shared with the cache, so it is copied below and not
        // changed.
        auto tpl = loader_.loadTemplate(t.text, why);
        if (!tpl) return fail(at(shown) + why);

        if (!room(tpl->nodes.size())) return false;
        int base = static_cast<int>(out_.nodes.size());
        // Shifts the indices to their new place. With the template's root at 0, a child at 1 and a
        // grandchild at 2, copied to base 5 under object 3, the parents become 3, 5 and 6, and the
        // root's child list becomes 6.
        for (const Node& src : tpl->nodes) {
            Node n = src;
            n.parent = src.parent < 0 ? parent : src.parent + base;
            for (int& c : n.children) c += base;
            // References may sit deep inside arrays and records, so the values are left as they
            // are and one offset per setting is raised instead; store adds it when it looks an
            // object up.
            for (auto& pc : n.components)
                for (auto& st : pc.settings) st.base += base;
            out_.nodes.push_back(std::move(n));
        }
        // Only the root needs linking. The links inside the copy came along with the child lists
        // shifted above.
        link(base, parent);
        // Taken after the loop, since appending can move the nodes. Nothing is appended from here
        // on, so it stays valid.
        Node& root = node(base);
        root.position = {};  // where an instance stands is the scene's say, not the template's
        if (nameNode)
            root.name = nameNode->text;
        else if (parent < 0 && !defaultName_.empty())
            root.name = defaultName_;  // a template whose root is a copy of another
        std::string path = join(parentPath, root.name);
        const JNode* overrides = nullptr;
        // Runs after the reset of position, so a "position" given here takes effect. Rotation,
        // scale, tag, layer and shown keep the template's values unless the instance gives its
        // own.
        for (const JNode& m : doc_.items(j)) {
            if (m.key == "template" || m.key == "name") continue;
            if (m.key == "overrides") {
                overrides = &m;
            } else if (m.key == "components" || m.key == "children") {
                return fail(at(path) + inQuotes(m.key) + " cannot be given to a template instance; use \"overrides\"");
            } else if (!placement(node(base), m, path)) {
                return false;
            }
        }
        if (!overrides) return true;
        if (!overrides->isObject())
            return fail(at(path) + "\"overrides\": expected an object keyed by component kind, got " + got(*overrides));
        if (auto* k = doc_.repeatedKey(*overrides)) return fail(at(path) + "override of " + inQuotes(*k) + " given twice");
        for (const JNode& body : doc_.items(*overrides)) {
            const ComponentInfo* info = loader_.registry->find(std::string(body.key));
            if (!info) return fail(at(path) + "unknown component " + inQuotes(body.key));
            // Only the root's components can be overridden; those on objects deeper in the
            // template are out of reach from here.
            auto& comps = node(base).components;
            auto found = std::find_if(comps.begin(), comps.end(), [&](const ParsedComponent& c) { return c.info == info; });
            if (found == comps.end())
                return fail(at(path) + "template " + inQuotes(t.text) + " has no component " + inQuotes(body.key) +
                            " to override");
            // Queued as settings of this file, so their paths start where this file's paths start,
            // not at the template's root. They land behind the settings copied from the template,
            // and make therefore stores them last.
            if (!queueSettings(base, static_cast<std::size_t>(found - comps.begin()), path, body)) return false;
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
            // Base is 0 because resolve has just counted in this file's own list. It is raised
            // only if the result is later copied as an instance.
            node(p.node).components[p.component].settings.push_back({p.field, std::move(v), 0});
        }
        return true;
    }

    // The checks that component kinds declare, over every object of the file, template contents included.
    bool kindChecks() {
        // The read-only window a kind's check gets on the file. One view serves the whole run; pc
        // and at are set before each check and say which component is being looked at.
        struct View final : LoadView {
            const Checker& c;
            const ParsedComponent* pc = nullptr;
            explicit View(const Checker& checker) : c(checker) {}
            // Turns the stored ref into an index in this file's list: a ref of 2 from a template
            // copied to index 10 gives 12. A setting that is null and one that isn't given both
            // give -1.
            int objectSetting(std::string_view name) const override {
                for (const Setting& s : pc->settings)
                    if (s.field->name == name && s.field->type->tag == Tag::ObjectRef)
                        return s.value.ref < 0 ? -1 : s.value.ref + s.base;
                return -1;
            }
            std::vector<int> children(int o) const override { return c.out_.nodes[static_cast<std::size_t>(o)].children; }
            const std::string& name(int o) const override { return c.out_.nodes[static_cast<std::size_t>(o)].name; }
            bool carries(int o, std::string_view kind) const override { return c.carries(o, kind); }
            // Gives nothing when the file doesn't set the field, so a check can tell a missing
            // setting from one set to 0.
            std::optional<std::int32_t> intSetting(std::string_view name) const override {
                for (const Setting& s : pc->settings)
                    if (s.field->name == name && s.field->type->tag == Tag::Int) return s.value.i;
                return std::nullopt;
            }
            int self() const override { return at; }
            int objectCount() const override { return static_cast<int>(c.out_.nodes.size()); }
            int parent(int o) const override { return c.out_.nodes[static_cast<std::size_t>(o)].parent; }
            int layer(int o) const override { return c.out_.nodes[static_cast<std::size_t>(o)].layer; }
            bool isTemplate() const override { return c.isTemplate_; }
            int at = -1;
        } view(*this);
        // Objects copied from a template were checked with the template already, but here they
        // have a new parent and other surroundings, which a check may look at.
        for (std::size_t n = 0; n < out_.nodes.size(); ++n)
            for (const ParsedComponent& pc : out_.nodes[n].components) {
                if (!pc.info->fields.check) continue;
                view.pc = &pc;
                view.at = static_cast<int>(n);
                // The object at fault can be a different one from the component's owner, so the
                // message names both.
                if (auto problem = pc.info->fields.check(view))
                    return fail(at(pathOf(problem->object)) + problem->why + " (component " + pc.info->name + " on " +
                                pathOf(static_cast<int>(n)) + ")");
            }
        return true;
    }

    // The object a path names: from the scene's top, or in a template from its root ("" or "." is the root).
    int resolve(std::string_view path) const {
        // For "Ship/Gun" in a scene, finds Ship among the tops and then Gun among Ship's children.
        // Inside a template whose root is Ship, the same object is just "Gun".
        const std::vector<int>* list = &out_.tops;
        if (isTemplate_) {
            if (path.empty() || path == ".") return 0;
            // nodes[0] exists by now, because paths are resolved in pass two, after the root has
            // been added.
            list = &out_.nodes[0].children;
        } else if (path.empty()) {
            return -1;
        }
        int found = -1;
        for (std::string_view part : splitPath(path)) {
            // Takes the first object of that name and never goes back: if two siblings are called
            // Ship and only the second has a Gun, "Ship/Gun" finds nothing.
            found = firstNamed(*list, part);
            if (found < 0) return -1;
            list = &out_.nodes[static_cast<std::size_t>(found)].children;
        }
        return found;
    }

    // The first object of a name in a list of siblings. Long lists get an index on first use, so a scene
    // whose objects all refer to each other checks in linear time.
    int firstNamed(const std::vector<int>& list, std::string_view name) const {
        if (list.size() < 16) {
            for (int c : list)
                if (out_.nodes[static_cast<std::size_t>(c)].name == name) return c;
            return -1;
        }
        // Indexed by the list's address, which holds only while neither the nodes nor their child
        // lists change. Calling this during pass one could leave an index that is out of date.
        auto [it, fresh] = names_.try_emplace(&list);
        // try_emplace keeps the entry already there, so among equal names the first sibling wins,
        // just as in the short scan above.
        if (fresh)
            for (int c : list) it->second.try_emplace(out_.nodes[static_cast<std::size_t>(c)].name, c);
        auto f = it->second.find(name);
        return f == it->second.end() ? -1 : f->second;
    }
    // is_transparent here, together with std::equal_to<>, lets find take a string_view without
    // building a std::string for each lookup.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<const std::vector<int>*, std::unordered_map<std::string, int, NameHash, std::equal_to<>>>
        names_;  // filled in pass two, when the lists no longer change

    bool carries(int n, std::string_view kind) const {
        for (auto& c : out_.nodes[static_cast<std::size_t>(n)].components)
            if (c.info->name == kind) return true;
        return false;
    }

    // Convert one value; returns "" or "setting LABEL: what went wrong".
    std::string convert(const JNode& j, const FieldType& t, const std::string& label, Value& v) {
        // The label grows on the way down, so a fault deep in a value names its exact spot, such
        // as "waves[2].speed".
        auto expected = [&](const std::string& what) { return "setting " + label + ": expected " + what + ", got " + got(j); };
        switch (t.tag) {
            case Tag::Int:
                if (!j.isInteger()) return expected(t.name);
                // A Uint is refused by its kind, before integer is compared. 2147483647 is the
                // largest value that passes.
                if (j.kind == JsonDoc::Kind::Uint || j.integer < INT32_MIN || j.integer > INT32_MAX)
                    return expected("32-bit integer");
                v.i = static_cast<std::int32_t>(j.integer);
                return {};
            case Tag::Float:
                // Two different messages: a number such as 1e39 is told about the range, anything
                // that isn't a number gets the type's name.
                if (!readNumber(j, v.f[0])) return expected(j.isNumber() ? "number within float range" : t.name);
                return {};
            case Tag::Bool:
                if (!j.isBool()) return expected(t.name);
                v.b = j.boolean;
                return {};
            case Tag::Text:
                if (!j.isString()) return expected(t.name);
                v.text = j.text;
                return {};
            case Tag::Choice:
                // The text has to match a choice exactly, including upper and lower case. With no
                // match, or no text at all, the error below the loop is returned.
                if (j.isString())
                    for (std::size_t i = 0; i < t.choices.size(); ++i)
                        if (t.choices[i] == j.text) {
                            v.i = static_cast<std::int32_t>(i);
                            return {};
                        }
                return expected(t.name);
            case Tag::Vec2:
                if (!readVec(doc_, j, 2, v.f)) return expected(t.name);
                return {};
            case Tag::Vec3:
                if (!readVec(doc_, j, 3, v.f)) return expected(t.name);
                return {};
            case Tag::Color:
                if (!readColor(doc_, j, v.f))
                    return expected("colour [r, g, b] or [r, g, b, a] with channels 0..1, or \"#rrggbb\"");
                return {};
            case Tag::ObjectRef:
            case Tag::ComponentRef: {
                // Null is a valid way to say "none": ref stays -1 and store writes a null
                // reference.
                if (j.isNull()) return {};
                if (!j.isString()) return expected(t.name);
                v.ref = resolve(j.text);
                if (v.ref < 0) return "setting " + label + ": no object at path " + inQuotes(j.text);
                // A component reference names just the object; the kind comes from the field's
                // type. Checking it here means a missing component is reported with the path from
                // the file.
                if (t.tag == Tag::ComponentRef && !carries(v.ref, t.componentKind))
                    return "setting " + label + ": object " + inQuotes(j.text) + " has no " + t.componentKind;
                return {};
            }
            case Tag::Template: {
                // Null and empty text both mean no template, and v.text stays empty.
                if (j.isNull() || (j.isString() && j.text.empty())) return {};
                if (!j.isString() || !safeName(j.text)) return expected(t.name);
                // A template may name itself (a bomb that drops bombs): it is being checked, so let it pass.
                if (std::find(loader_.checking.begin(), loader_.checking.end(), j.text) == loader_.checking.end()) {
                    std::string why;
                    // The named template is checked now, though it may be built much later or not
                    // at all, so a fault in it shows up with the file that names it. Two templates
                    // that name each other in settings pass, because the outer one is still in the
                    // checking list.
                    if (!loader_.loadTemplate(j.text, why)) return "setting " + label + ": " + why;
                }
                v.text = j.text;
                return {};
            }
            case Tag::Sheet: {
                if (j.isNull() || (j.isString() && j.text.empty())) return {};
                if (!j.isString() || !safeName(j.text)) return expected(t.name);
                std::string why;
                v.sheet = loader_.loadSheet(std::string(j.text), why);
                if (!v.sheet) return "setting " + label + ": sprite sheet " + inQuotes(j.text) + ": " + why;
                v.text = j.text;
                return {};
            }
            case Tag::Array: {
                if (!j.isArray()) return expected(t.name);
                auto items = doc_.items(j);
                // Sized once up front, then each element is converted into its own slot. An empty
                // array gives no items, and store passes that length of 0 on to the field.
                v.items.resize(items.size());
                for (std::size_t i = 0; i < items.size(); ++i) {
                    std::string why = convert(items[i], *t.element, label + "[" + std::to_string(i) + "]", v.items[i]);
                    if (!why.empty()) return why;
                }
                return {};
            }
            case Tag::Record: {
                if (!j.isObject()) return expected(t.name);
                if (auto* k = doc_.repeatedKey(j)) return "setting " + label + ": key " + inQuotes(*k) + " given twice";
                const FieldList* fields = t.record();
                for (const JNode& m : doc_.items(j)) {
                    const FieldInfo* f = fields->find(m.key);
                    if (!f) return "setting " + label + ": unknown setting " + inQuotes(m.key);
                    Value member;
                    std::string why = convert(m, *f->type, label + "." + std::string(m.key), member);
                    if (!why.empty()) return why;
                    // Only the keys given become members, so an override that sets one part of a
                    // record leaves the other parts as they were.
                    v.members.push_back({f, std::move(member)});
                }
                return {};
            }
            case Tag::Binding: {
                if (!j.isObject()) return expected(t.name);
                if (auto* k = doc_.repeatedKey(j)) return "setting " + label + ": key " + inQuotes(*k) + " given twice";
                for (const JNode& m : doc_.items(j))
                    if (m.key != "object" && m.key != "component" && m.key != "op")
                        return "setting " + label + ": unknown key " + inQuotes(m.key);
                const JNode* o = doc_.find(j, "object");
                const JNode* c = doc_.find(j, "component");
                const JNode* op = doc_.find(j, "op");
                // All three keys are required and there is no null form, unlike object references.
                // An "object" of \"\" means the root in a template, but finds nothing in a scene.
                if (!o || !o->isString() || !c || !c->isString() || !op || !op->isString())
                    return expected(t.name + " with three texts");
                const ComponentInfo* info = loader_.registry->find(std::string(c->text));
                if (!info) return "setting " + label + ": unknown component " + inQuotes(c->text);
                v.ref = resolve(o->text);
                if (v.ref < 0) return "setting " + label + ": no object at path " + inQuotes(o->text);
                if (!carries(v.ref, c->text))
                    return "setting " + label + ": object " + inQuotes(o->text) + " has no " + std::string(c->text);
                // The operation is looked up in the kind's own description, so a misspelled one is
                // caught here and not when the binding is used.
                if (!info->fields.findOperation(op->text))
                    return "setting " + label + ": " + std::string(c->text) + " has no operation " + inQuotes(op->text);
                v.text = std::string(c->text);
                v.op = op->text;
                return {};
            }
        }
        // Each case above returns, so this is reached only by a tag that has no case.
        return expected(t.name);
    }

    Loader& loader_;
    const JsonDoc& doc_;
    const std::string& file_;
    bool isTemplate_;
    ParsedScene& out_;
    // Empty for scenes, where an object without a name is a fault. Only an object without a parent
    // can take it.
    std::string defaultName_;
    std::vector<Pending> pending_;
};

// Store a checked value into a field, objects being the final list the value's indices count in.
void store(const Value& v, const FieldType& t, void* field, const std::vector<Object*>& objects, int base) {
    // Turns an index into the live object: base 10 and ref 2 give objects[12], and -1 gives null.
    // objects must be the complete list, since a reference may point forward.
    auto target = [&](int ref) -> Object* { return ref < 0 ? nullptr : objects[static_cast<std::size_t>(base + ref)]; };
    // field is untyped, so nothing checks these casts. t has to be the type the value was
    // converted with and has to describe what field points at.
    switch (t.tag) {
        case Tag::Int: *static_cast<std::int32_t*>(field) = v.i; break;
        case Tag::Float: *static_cast<float*>(field) = v.f[0]; break;
        case Tag::Bool: *static_cast<bool*>(field) = v.b; break;
        case Tag::Text: *static_cast<std::string*>(field) = v.text; break;
        case Tag::Choice: t.writeChoice(field, v.i); break;
        case Tag::Vec2: *static_cast<Vec2*>(field) = {v.f[0], v.f[1]}; break;
        case Tag::Vec3: *static_cast<Vec3*>(field) = {v.f[0], v.f[1], v.f[2]}; break;
        case Tag::Color: *static_cast<Color*>(field) = {v.f[0], v.f[1], v.f[2], v.f[3]}; break;
        case Tag::ObjectRef: *static_cast<Ref<Object>*>(field) = target(v.ref); break;
        case Tag::ComponentRef: t.assignComponent(field, target(v.ref)); break;
        case Tag::Template: *static_cast<TemplateRef*>(field) = TemplateRef{v.text}; break;
        case Tag::Sheet: *static_cast<SheetRef*>(field) = SheetRef{v.text, v.sheet}; break;
        case Tag::Array:
            // Comes before the loop because t.at needs the elements to exist.
            t.resize(field, v.items.size());
            for (std::size_t i = 0; i < v.items.size(); ++i) store(v.items[i], *t.element, t.at(field, i), objects, base);
            break;
        case Tag::Record:
            // The address is worked out from the start of the record, not of the component, which
            // is why field is passed on at each level.
            for (const Member& m : v.members) store(m.value, *m.field->type, m.field->address(field), objects, base);
            break;
        case Tag::Binding: *static_cast<Binding*>(field) = Binding{target(v.ref), v.text, v.op}; break;
    }
}

std::shared_ptr<ParsedScene> Loader::checkDocument(const std::string& text, const std::string& file, bool isTemplate,
                                                   const std::string& templateName, std::string& error) {
    matrix();
    if (!layersError.empty()) {
        error = layersError;
        return nullptr;
    }
    // A scene's document is parsed into buffers kept from the last scene, whose memory is already the
    // process's: a large scene loads again without faulting in fresh pages. Templates, checked while a
    // scene's document is in use, get their own.
    JsonDoc local;
    // A scene check started while another still uses the shared document falls back to a local
    // one, since parsing into the shared one would pull the nodes away from the running check.
    const bool reuse = !isTemplate && !sceneDocBusy;
    JsonDoc& doc = reuse ? sceneDoc : local;
    // Clears the flag on each way out, including the early returns. It does so only if this call
    // set it, so a nested check can't release the document for the outer one.
    struct Busy {
        bool& flag;
        bool on;
        ~Busy() {
            if (on) flag = false;
        }
    } busy{sceneDocBusy, reuse};
    if (reuse) sceneDocBusy = true;
    if (!parseDoc(text, file, doc, error)) return nullptr;
    auto out = std::make_shared<ParsedScene>();
    out->file = file;
    Checker checker(*this, doc, file, isTemplate, *out);
    bool ok = isTemplate ? checker.templateRoot(templateName) : checker.scene();
    if (!ok) {
        error = checker.error;
        return nullptr;
    }
    // Texts were copied into the result, so it doesn't depend on the document, which the next
    // scene may overwrite.
    return out;
}

std::shared_ptr<const ParsedScene> Loader::loadTemplate(std::string_view name, std::string& error) {
    // Looks in the cache, then among the known faults, then for a cycle, and only then on disk.
    // error is set when null is returned and otherwise left alone.
    if (auto it = templates.find(name); it != templates.end()) return it->second;
    if (auto it = templateErrors.find(name); it != templateErrors.end()) {
        error = it->second;
        return nullptr;
    }
    if (std::find(checking.begin(), checking.end(), name) != checking.end()) {
        error = "template " + inQuotes(name) + " contains itself";
        return nullptr;  // not cached: the outer check records the failure of the template as a whole
    }
    std::string path = templatePath(name), text, why;
    // The name is tested first, so one that fails safeName is never used to open a file.
    if (!safeName(name) || !JsonDoc::readFile(path, text, why, contentDir)) {
        std::error_code ec;
        // Tells a missing file from one that can't be read, for a clearer message. symlink_status
        // doesn't follow links, so a link whose target is gone counts as there and is reported
        // with the read error.
        const bool there =
            safeName(name) && std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
        error = there ? "template " + inQuotes(name) + ": " + path + " " + why : "unknown template " + inQuotes(name);
        templateErrors.emplace(std::string(name), error);
        return nullptr;
    }
    // Stays on the list just for the duration of the check, which may come back to this function
    // for other templates. The pop comes before the result is looked at, so success and failure
    // both restore the list.
    checking.emplace_back(name);
    auto parsed = checkDocument(text, path, true, std::string(name), why);
    checking.pop_back();
    if (!parsed) {
        error = "template " + inQuotes(name) + " is faulty: " + why;
        templateErrors.emplace(std::string(name), error);
        return nullptr;
    }
    templates.emplace(std::string(name), parsed);
    return parsed;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SceneLoader

struct SceneLoader::Impl : Loader {
    // Objects of a checked file under parent, components made and settings stored, no hooks run.
    std::vector<Object*> make(const ParsedScene& s, Object* parent);
};

// Works in two passes over the same list: first each object with its place and components, then
// the settings, because a reference may point to an object later in the list. The returned list
// runs parallel to s.nodes, so index i is the same object in both.
std::vector<Object*> SceneLoader::Impl::make(const ParsedScene& s, Object* parent) {
    std::vector<Object*> objects;
    objects.reserve(s.nodes.size());
    World& w = *world;
    for (const Node& n : s.nodes) {
        // Relies on parents coming before children; otherwise this index would lie past the end of
        // the list.
        Object* up = n.parent < 0 ? parent : objects[static_cast<std::size_t>(n.parent)];
        Object& o = w.makeObject(n.name, up);
        o.setTag(n.tag);
        o.setLayer(n.layer);
        if (!n.shown) o.setShown(false);
        Transform& tr = o.transform();
        tr.setLocalPosition(n.position);
        tr.setLocalEuler(n.euler);
        tr.setLocalScale(n.scale);
        o.components_.reserve(n.components.size());
        for (const ParsedComponent& pc : n.components) o.addComponent(pc.info->make());
        objects.push_back(&o);
    }
    // Every object exists now, so references can be set.
    for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        const Node& n = s.nodes[i];
        auto& comps = objects[i]->components();
        // Counts from the back, in case the object holds components the file didn't ask for. With
        // three on the object and two from the file, first is 1, and the file's component 0 is
        // comps[1].
        std::size_t first = comps.size() - n.components.size();
        for (std::size_t c = 0; c < n.components.size(); ++c) {
            // Brought to Component* before the type is dropped, so that address() starts from the
            // same base for each kind of component.
            void* owner = static_cast<Component*>(comps[first + c].get());
            // Front to back, so where a template's value and an override set the same field, the
            // override is written last and stays.
            for (const Setting& st : n.components[c].settings)
                store(st.value, *st.field->type, st.field->address(owner), objects, st.base);
        }
    }
    return objects;
}

// Keeps pointers to the world and its registry, so both must outlive the loader. The content
// folder is taken once, here.
SceneLoader::SceneLoader(World& world) : impl_(std::make_unique<Impl>()) {
    impl_->world = &world;
    impl_->registry = &world.registry();
    impl_->contentDir = world.contentDir();
}

// For checking without a world: impl_->world stays null, so nothing can be built.
SceneLoader::SceneLoader(const ComponentRegistry& registry, std::string contentDir) : impl_(std::make_unique<Impl>()) {
    impl_->registry = &registry;
    impl_->contentDir = std::move(contentDir);
}

// Defined here and not in the header because std::unique_ptr needs the complete Impl to delete it.
SceneLoader::~SceneLoader() = default;

std::shared_ptr<const ParsedScene> SceneLoader::check(const std::string& path, std::string& error) {
    // A listed scene is content, which must not lead out of its folder; a file named on the command line is the user's own.
    const bool listed = path.starts_with(impl_->contentDir + "/");
    std::string why;
    std::string& text = impl_->sceneText;
    if (!JsonDoc::readFile(path, text, why, listed ? impl_->contentDir : std::string())) {
        error = path + ": " + why;
        return nullptr;
    }
    return checkText(text, path, error);
}

std::shared_ptr<const ParsedScene> SceneLoader::checkText(const std::string& text, const std::string& file, std::string& error) {
    return impl_->checkDocument(text, file, false, "", error);
}

std::size_t SceneLoader::objectCount(const ParsedScene& scene) { return scene.nodes.size(); }

void SceneLoader::build(const ParsedScene& scene) {
    // Does nothing, and reports nothing, when the loader has no world.
    if (!impl_->world) return;
    impl_->make(scene, nullptr);
}

// build doesn't apply the gravity; a caller who wants it has to take it from here.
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
    // A checked template has at least its root, at index 0, so the list isn't empty.
    Object* root = made.front();
    // Replaces the rotation and position that make set from the template. The root's scale stays
    // as the template has it.
    root->transform().setLocalRotation(rotation);
    root->transform().setLocalPosition(position);
    return root;
}

bool SceneLoader::templateExists(const std::string& name) {
    std::string ignored;
    // Checks the whole template, so one that is there but faulty also counts as not existing. The
    // outcome is cached, which makes a later instantiate cheap.
    return impl_->loadTemplate(name, ignored) != nullptr;
}

const std::vector<std::string>& SceneLoader::sceneList() {
    if (impl_->scenesRead) return impl_->scenes;
    // Set before reading, so a faulty list is logged once and stays empty from then on instead of
    // being read again at each call.
    impl_->scenesRead = true;
    std::string file = impl_->contentDir + "/scenes/scenes.json", text, error;
    JsonDoc doc;
    // Drops the names gathered so far, so one bad entry empties the whole list and doesn't leave a
    // part of it.
    auto refuse = [&](const std::string& why) -> const std::vector<std::string>& {
        impl_->scenes.clear();
        if (impl_->world) impl_->world->log().error(why);
        return impl_->scenes;
    };
    std::string why;
    if (!JsonDoc::readFile(file, text, why, impl_->contentDir)) return refuse(file + ": " + why);
    if (!parseDoc(text, file, doc, error)) return refuse(error);
    const JNode* list = doc.root().isObject() ? doc.find(doc.root(), "scenes") : nullptr;
    if (!list || !list->isArray()) return refuse(file + ": expected {\"scenes\": [names]}");
    for (const JNode& n : doc.items(*list)) {
        // Names become file names, so the list must hold plain names only.
        if (!n.isString() || !safeName(n.text)) return refuse(file + ": \"scenes\": expected scene names, got " + got(n));
        impl_->scenes.emplace_back(n.text);
    }
    return impl_->scenes;
}

// error is overwritten on each call, with empty text when the file was fine. The matrix is
// returned in both cases, so look at error first.
const CollisionMatrix& SceneLoader::layers(std::string& error) {
    const CollisionMatrix& m = impl_->matrix();
    error = impl_->layersError;
    return m;
}

std::string SceneLoader::scenePath(const std::string& name) {
    const auto& list = sceneList();
    // An unlisted name gives an empty path, so only scenes named in scenes.json can be reached
    // this way. Whether the file exists isn't tested here.
    if (std::find(list.begin(), list.end(), name) == list.end()) return {};
    return impl_->contentDir + "/scenes/" + name + ".json";
}

}  // namespace sidearm
