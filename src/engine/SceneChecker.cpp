/*
 * Checks one scene or template file and turns it into a flat list of nodes in a ParsedScene,
 * stopping at the first error. A first pass walks the objects, appends their nodes, copies
 * template instances in and queues the settings written in this file. Only when the nodes have
 * their final indices does a second pass resolve paths and read the queued values, since a path
 * may point to an object written later. The checks declared by component kinds and the physics
 * caps come last, over the finished list. Nodes refer to each other by index, because the list
 * moves as it grows.
 */
#include "engine/SceneChecker.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <typeindex>

#include "engine/ComponentRegistry.hpp"
#include "engine/PhysicsLimits.hpp"
#include "engine/SceneText.hpp"
#include "engine/SettingReader.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/CircleCollider.hpp"
#include "host/Fields.hpp"
#include "host/LoadCheck.hpp"
#include "host/PolygonCollider.hpp"

namespace sidearm {

using JNode = JsonDoc::Node;
using scenetext::got;
using scenetext::inQuotes;

namespace {

// A top object's path is its bare name, with no leading slash; below it, "Soldier" and "Arm" give
// "Soldier/Arm".
std::string join(const std::string& parentPath, std::string_view name) {
    return parentPath.empty() ? std::string(name) : parentPath + "/" + std::string(name);
}

// The slash separates the parts of a path, so resolve() could never find a name that contains one.
bool goodName(const JNode& n) { return n.isString() && !n.text.empty() && n.text.find('/') == std::string::npos; }

}  // namespace

SceneChecker::SceneChecker(ContentCache& cache, const JsonDoc& doc, const std::string& file, bool isTemplate, ParsedScene& out)
    : cache_(cache), doc_(doc), file_(file), isTemplate_(isTemplate), out_(out) {}

// The result is false whatever the message, so a check can record its error and leave in one
// statement; callers pass the false up and the first message stands.
bool SceneChecker::fail(std::string e) {
    error_ = std::move(e);
    return false;
}

// Asked before nodes are appended, with the whole size of a template copy at once, so a copy that
// does not fit is refused before any of it is made. Exactly kMaxObjects is allowed.
bool SceneChecker::room(std::size_t more) {
    if (out_.nodes.size() + more <= kMaxObjects) return true;
    return fail(file_ + ": more than " + std::to_string(kMaxObjects) + " objects, the most a scene may hold");
}

// Climbs from the node to its top and puts each name in front: "Gun", then "Arm/Gun", then
// "Soldier/Arm/Gun". The climb ends at a top object, whose parent is negative.
std::string SceneChecker::pathOf(int node) const {
    std::string p;
    for (int n = node; n >= 0; n = out_.nodes[static_cast<std::size_t>(n)].parent)
        p = out_.nodes[static_cast<std::size_t>(n)].name + (p.empty() ? "" : "/" + p);
    return p;
}

// The order of linking is the order of siblings, which decides which of two equal names a path
// finds.
void SceneChecker::link(int self, int parent) {
    if (parent < 0)
        out_.tops.push_back(self);
    else
        node(parent).children.push_back(self);
}

bool SceneChecker::scene() {
    const JNode& top = doc_.root();
    if (!top.isObject()) return fail(file_ + ": expected a JSON object at the top, got " + got(top));
    if (auto* k = doc_.repeatedKey(top)) return fail(file_ + ": key " + inQuotes(*k) + " given twice");
    // The top keys are gone through before any object is read, so an unknown key is reported ahead
    // of mistakes inside the objects. Without "gravity" the value already in out_ stays.
    for (const JNode& m : doc_.items(top)) {
        if (m.key == "gravity") {
            float g[2];
            if (!scenetext::readVec(doc_, m, 2, g))
                return fail(file_ + ": \"gravity\": expected 2D vector [x, y], got " + got(m));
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
    // The order matters: kindChecks() reads settings and references, so both must be in place by
    // then. The chain stops at the first step that fails, which keeps that step's error.
    return sceneReferences() && settings() && kindChecks() && physicsCaps();
}

bool SceneChecker::templateRoot(const std::string& name, const TemplateArguments* given) {
    // Set before object() runs, which falls back on it when the root gives no name of its own.
    defaultName_ = name;
    const JNode& root = doc_.root();
    // A root that is itself an instance passes its "parameters" on instead of declaring them.
    if (const JNode* p = root.isObject() && !doc_.find(root, "template") ? doc_.find(root, "parameters") : nullptr)
        if (!parameters(*p, given)) return false;
    // The parameters are read before the root, because an instance inside the template may pass
    // them on and looks them up in arguments_. A root that is not an object skips them and is
    // refused here.
    if (!object(root, -1, 0, "")) return false;
    return sceneReferences() && settings() && kindChecks() && physicsCaps();
}

// A template's parameters and their defaults; a value given by the instance takes a default's place.
bool SceneChecker::parameters(const JNode& j, const TemplateArguments* given) {
    const std::string where = file_ + ": \"parameters\": ";
    if (!j.isObject()) return fail(where + "expected an object of parameter names and their defaults, got " + got(j));
    if (auto* k = doc_.repeatedKey(j)) return fail(where + "parameter " + inQuotes(*k) + " given twice");
    for (const JNode& m : doc_.items(j)) {
        // A default has to be a plain value: one that is itself a reference to a parameter is
        // refused, as is an empty name.
        if (m.key.empty() || SettingReader::parameterOf(doc_, m))
            return fail(where + "parameter " + inQuotes(m.key) + ": expected a name and a default value");
        out_.parameters.emplace_back(m.key);
        // When given is null the iterator stays empty; the line below tests given first, so it is
        // never compared.
        auto it = given ? given->find(m.key) : TemplateArguments::const_iterator{};
        // An argument is kept as a node together with its document, because a value given by an
        // instance was written in another file than the default it replaces.
        arguments_[std::string(m.key)] = given && it != given->end() ? it->second : TemplateArgument{&doc_, &m};
    }
    return true;
}

// One object (or template instance) of the file, with its children.
bool SceneChecker::object(const JNode& j, int parent, std::size_t index, const std::string& parentPath, int depth) {
    // Names the object in errors until its own name is known, by its place among its siblings
    // counted from 0: the third object under "Level" is "Level/#2".
    std::string placeholder = join(parentPath, "#" + std::to_string(index));
    if (!j.isObject()) return fail(at(placeholder) + "expected an object, got " + got(j));
    // The check recurses per level; a hostile file must not run it out of stack.
    if (depth >= kMaxDepth) return fail(at(placeholder) + "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    // Instances branch off before the name is required, since an instance may leave it out and
    // keep the template root's.
    if (doc_.find(j, "template")) return instance(j, parent, placeholder, parentPath, depth);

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
    // The index is the size before the node is appended. A parent is appended before its children,
    // so its index is the lower one, and physicsCaps() relies on that. Hold the index and not a
    // reference: reading the children grows the list and may move it.
    int self = static_cast<int>(out_.nodes.size());
    out_.nodes.emplace_back();
    out_.nodes.back().parent = parent;
    out_.nodes.back().name = name;
    link(self, parent);

    const JNode* children = nullptr;
    // The object's own keys are read first wherever "children" stands among them, so its own
    // mistakes are reported before those of its children.
    if (!objectKeys(j, self, path, children)) return false;
    if (children) {
        auto list = doc_.items(*children);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!object(list[i], self, i, path, depth + 1)) return false;
    }
    return true;
}

// The keys of a plain object; its children are handed back to be read once its own keys are.
bool SceneChecker::objectKeys(const JNode& j, int self, const std::string& path, const JNode*& children) {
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
            // Set at most once, since object() has already refused a repeated key.
            children = &m;
        } else if (m.key == "overrides") {
            return fail(at(path) + "\"overrides\" belongs to template instances");
        } else if (m.key == "parameters") {
            // At a template's root, which is node 0, the key is passed over here because
            // templateRoot() has already read it.
            if (!isTemplate_ || self != 0)
                return fail(at(path) + "\"parameters\" belongs to a template's root and to template instances");
        } else if (!placement(node(self), m, path)) {
            return false;
        }
    }
    return true;
}

// The keys every object shares: tag, layer, shown and the local placement.
bool SceneChecker::placement(ParsedNode& n, const JNode& v, const std::string& path) {
    std::string_view k = v.key;
    if (k == "tag") {
        if (!v.isString()) return fail(at(path) + "\"tag\": expected text, got " + got(v));
        n.tag = v.text;
    } else if (k == "layer") {
        if (v.isString()) {
            // A layer can be given by name, looked up in the content's matrix, or by number.
            // Either way the node stores the number.
            n.layer = cache_.matrix().layerOf(v.text);
            if (n.layer < 0) return fail(at(path) + "\"layer\": unknown layer " + inQuotes(v.text) + " (see layers.json)");
        } else if (v.kind != JsonDoc::Kind::Int || v.integer < 0 || v.integer > 31) {
            // Only a whole number from 0 to 31 passes, which is the range of bits in the 32-bit
            // masks overlapCircle() selects layers with.
            return fail(at(path) + "\"layer\": expected integer 0..31, got " + got(v));
        } else {
            n.layer = static_cast<int>(v.integer);
        }
    } else if (k == "shown") {
        if (!v.isBool()) return fail(at(path) + "\"shown\": expected boolean, got " + got(v));
        n.shown = v.boolean;
    } else if (k == "position" || k == "rotation" || k == "scale") {
        // A placement past any level's size only turns into overflow in the physics and the painter.
        if (v.isArray() && v.count == 3)
            for (std::size_t i = 0; i < 3; ++i)
                if (const JNode& c = doc_.items(v)[i]; c.isNumber() && !(std::fabs(c.number) <= kMaxPlacement))
                    return fail(at(path) + inQuotes(k) + ": " + "xyz"[i] + " is " + got(c) + ", outside ±1000000");
        // The bound above is tried only on arrays of three and on their numeric elements; any
        // other shape is left for readVec() to refuse. Because the test is written as "not
        // within", NaN would fail it as well.
        float f[3];
        if (!scenetext::readVec(doc_, v, 3, f))
            return fail(at(path) + inQuotes(k) + ": expected 3D vector [x, y, z], got " + got(v));
        // The key is one of three by now, so what is neither position nor rotation is scale.
        // Rotation is stored as the Euler angles written in the file.
        Vec3& target = k == "position" ? n.position : k == "rotation" ? n.euler : n.scale;
        target = {f[0], f[1], f[2]};
    } else {
        return fail(at(path) + "unknown key " + inQuotes(k));
    }
    return true;
}

// The settings of one component (or of an override of one), queued for pass two.
bool SceneChecker::queueSettings(int self, std::size_t ci, const std::string& path, const JNode& body) {
    // Only the shape and the names of the settings are checked here; the values wait for
    // settings(), because a value may refer to an object that has no node yet.
    const ComponentInfo* info = node(self).components[ci].info;
    if (!body.isObject())
        return fail(at(path) + "component " + info->name + ": expected an object of settings, got " + got(body));
    if (auto* k = doc_.repeatedKey(body))
        return fail(at(path) + "component " + info->name + ": setting " + inQuotes(*k) + " given twice");
    for (const JNode& m : doc_.items(body)) {
        const FieldInfo* field = info->fields.find(m.key);
        if (!field) return fail(at(path) + "component " + info->name + ": unknown setting " + inQuotes(m.key));
        // The entry names its target by node and component index, since both lists can still grow
        // and move; the value is a pointer into the document.
        pending_.push_back({self, ci, field, &m});
    }
    return true;
}

bool SceneChecker::component(int self, const std::string& path, const JNode& body) {
    const ComponentInfo* info = cache_.registry().find(std::string(body.key));
    if (!info) return fail(at(path) + "unknown component " + inQuotes(body.key));
    // The component is appended before its settings are queued, so its index, the last in the
    // list, can go into the queue. Nothing here looks for a second one of the same kind: the
    // callers refuse that, through repeatedKey() and, for instances, carries().
    node(self).components.push_back({info, {}});
    return queueSettings(self, node(self).components.size() - 1, path, body);
}

// A copy of a template: its checked objects are appended, the instance's own keys replace the root's.
bool SceneChecker::instance(const JNode& j, int parent, const std::string& placeholder, const std::string& parentPath,
                            int depth) {
    // The key must be there, as nothing tests the pointer; object() calls this only after finding
    // it.
    const JNode& t = *doc_.find(j, "template");
    const JNode* nameNode = doc_.find(j, "name");
    // Used in errors before the name has been checked: a usable name is shown, and a bad one gives
    // way to the placeholder.
    std::string shown = nameNode && goodName(*nameNode) ? join(parentPath, nameNode->text) : placeholder;
    if (auto* k = doc_.repeatedKey(j)) return fail(at(shown) + "key " + inQuotes(*k) + " given twice");
    if (!t.isString() || !scenetext::safeName(t.text))
        return fail(at(shown) + "\"template\": expected template name, got " + got(t));
    if (nameNode && !goodName(*nameNode))
        return fail(at(shown) + "\"name\": expected a non-empty name without \"/\", got " + got(*nameNode));
    TemplateArguments given;
    // The arguments are gathered first because they are part of the request: the cache is asked
    // for the template with these values in it.
    if (!instanceArguments(doc_.find(j, "parameters"), shown, given)) return false;
    std::string why;
    auto tpl = cache_.templateWith(t.text, given, why);
    if (!tpl) return fail(at(shown) + why);

    if (!room(tpl->nodes.size())) return false;
    // Indices inside the template count from 0 and are shifted by base. With 10 nodes already
    // here, a template's node 2 with parent 1 becomes node 12 with parent 11, and its root takes
    // the parent given here.
    int base = static_cast<int>(out_.nodes.size());
    for (const ParsedNode& src : tpl->nodes) {
        ParsedNode n = src;
        n.parent = src.parent < 0 ? parent : src.parent + base;
        for (int& c : n.children) c += base;
        // References inside a setting are left as they are; the setting's base records the shift
        // instead. It adds up over nested copies: a template placed at 4 inside one placed at 10
        // ends with base 14.
        for (auto& pc : n.components)
            for (auto& st : pc.settings) st.base += base;
        out_.nodes.push_back(std::move(n));
    }
    link(base, parent);
    // Only copies that hold paths from the scene's top are noted, so sceneReferences() does not
    // walk the others.
    if (tpl->reachesScene) placed_.push_back({base, tpl->nodes.size()});
    // Taken after the copy loop, whose appends could have moved the node. Rotation and scale keep
    // the template's values unless the instance gives its own.
    ParsedNode& root = node(base);
    root.position = {};  // where an instance stands is the scene's say, not the template's
    if (nameNode)
        root.name = nameNode->text;
    else if (parent < 0 && !defaultName_.empty())
        root.name = defaultName_;  // a template whose root is a copy of another
    return instanceKeys(j, base, join(parentPath, root.name), std::string(t.text), depth);
}

// The parameter values an instance gives; one written as `{"$": NAME}` passes on this file's own.
bool SceneChecker::instanceArguments(const JNode* j, const std::string& path, TemplateArguments& given) {
    if (!j) return true;
    if (!j->isObject()) return fail(at(path) + "\"parameters\": expected an object of parameter values, got " + got(*j));
    if (auto* k = doc_.repeatedKey(*j)) return fail(at(path) + "parameter " + inQuotes(*k) + " given twice");
    for (const JNode& m : doc_.items(*j)) {
        // By default the value is the node written here, in this file's document.
        TemplateArgument value{&doc_, &m};
        if (const JNode* p = SettingReader::parameterOf(doc_, m)) {
            auto it = arguments_.find(p->text);
            if (it == arguments_.end())
                return fail(at(path) + "parameter " + inQuotes(m.key) + ": unknown parameter " + inQuotes(p->text));
            // The passed-on value keeps its own document. If a scene gives this template "speed"
            // as 5 and the template hands {"$": "speed"} to an inner one, the inner one receives
            // the scene's 5.
            value = it->second;
        }
        given[std::string(m.key)] = value;
    }
    return true;
}

bool SceneChecker::instanceKeys(const JNode& j, int base, const std::string& path, const std::string& templateName, int depth) {
    // These three are only remembered in the loop and applied afterwards in a fixed order, so the
    // order of keys in the file has no effect.
    const JNode* over = nullptr;
    const JNode* added = nullptr;
    const JNode* children = nullptr;
    for (const JNode& m : doc_.items(j)) {
        if (m.key == "template" || m.key == "name" || m.key == "parameters") continue;
        if (m.key == "overrides") {
            over = &m;
        } else if (m.key == "components") {
            added = &m;
        } else if (m.key == "children") {
            if (!m.isArray()) return fail(at(path) + "\"children\": expected an array of objects, got " + got(m));
            children = &m;
        } else if (!placement(node(base), m, path)) {
            return false;
        }
    }
    // Overrides come before added components, so an override can name only what the template's
    // root carries, not a component this same instance adds.
    if ((over && !overrides(*over, base, path, templateName)) || (added && !addedComponents(*added, base, path, templateName)))
        return false;
    if (!children) return true;
    // Children the instance adds stand after the template root's own, written (and resolved) here.
    const std::size_t own = node(base).children.size();
    // The root's own children were counted before the loop adds to them, so numbering goes on from
    // there: with two of them, the first added child without a name is reported as "#2".
    auto list = doc_.items(*children);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!object(list[i], base, own + i, path, depth + 1)) return false;
    return true;
}

// Settings for components the template's root carries; their paths resolve where the instance is written.
bool SceneChecker::overrides(const JNode& j, int base, const std::string& path, const std::string& templateName) {
    if (!j.isObject()) return fail(at(path) + "\"overrides\": expected an object keyed by component kind, got " + got(j));
    if (auto* k = doc_.repeatedKey(j)) return fail(at(path) + "override of " + inQuotes(*k) + " given twice");
    for (const JNode& body : doc_.items(j)) {
        const ComponentInfo* info = cache_.registry().find(std::string(body.key));
        if (!info) return fail(at(path) + "unknown component " + inQuotes(body.key));
        // This reference stays valid through the call below, which queues settings but adds no
        // component.
        auto& comps = node(base).components;
        auto found = std::find_if(comps.begin(), comps.end(), [&](const ParsedComponent& c) { return c.info == info; });
        if (found == comps.end())
            return fail(at(path) + "template " + inQuotes(templateName) + " has no component " + inQuotes(body.key) +
                        " to override");
        // The template's own value stays in the list. settings() appends the override after it,
        // and the later of two values for one field wins.
        if (!queueSettings(base, static_cast<std::size_t>(found - comps.begin()), path, body)) return false;
    }
    return true;
}

// Components an instance adds to the template's root, after the root's own.
bool SceneChecker::addedComponents(const JNode& j, int base, const std::string& path, const std::string& templateName) {
    if (!j.isObject()) return fail(at(path) + "\"components\": expected an object keyed by component kind, got " + got(j));
    if (auto* k = doc_.repeatedKey(j)) return fail(at(path) + "component " + inQuotes(*k) + " given twice");
    for (const JNode& body : doc_.items(j)) {
        std::string kind(body.key);
        // Checked before component() appends anything; a kind the root already has must be changed
        // through "overrides", so the root never gets two.
        if (carries(base, kind))
            return fail(at(path) + "template " + inQuotes(templateName) + " already has a " + kind + "; use \"overrides\"");
        if (!component(base, path, body)) return false;
    }
    return true;
}

// The paths from the scene's top in template copies: resolved in a scene once every object is known
// (they may point forwards), passed on in a template.
bool SceneChecker::sceneReferences() {
    if (isTemplate_) {
        // A copy that reaches for the scene makes the template around it do so too. The flag
        // travels outwards until a scene places the outermost template and can resolve the paths.
        out_.reachesScene = out_.reachesScene || !placed_.empty();
        return true;
    }
    // A setting the scene file gives again wins, so the template's need not resolve (a scene without a HUD
    // may place the soldier and say so).
    std::set<std::tuple<int, std::size_t, const FieldInfo*>> given;
    // Records which settings this file gives itself, by node, component and field, while their
    // values are still unread in pending_.
    for (const Pending& p : pending_) given.emplace(p.node, p.component, p.field);
    for (auto [base, count] : placed_)
        if (!sceneReferences(base, count, given)) return false;
    return true;
}

bool SceneChecker::sceneReferences(int base, std::size_t count,
                                   const std::set<std::tuple<int, std::size_t, const FieldInfo*>>& given) {
    // The range covers just the nodes copied from the template. Children added by the instance
    // come after it, and their settings are still in the queue.
    for (int n = base; n < base + static_cast<int>(count); ++n) {
        auto& comps = node(n).components;
        for (std::size_t c = 0; c < comps.size(); ++c)
            for (std::size_t k = 0; k < comps[c].settings.size(); ++k) {
                ParsedSetting& st = comps[c].settings[k];
                // Looks for a later value of the same field in the list, as when one template
                // overrides a setting of another it contains. Overrides written in this scene are
                // not in the list yet, which is why given is asked as well.
                auto later = std::find_if(comps[c].settings.begin() + static_cast<std::ptrdiff_t>(k) + 1, comps[c].settings.end(),
                                          [&](const ParsedSetting& o) { return o.field == st.field; });
                if (later != comps[c].settings.end() || given.count({n, c, st.field})) {
                    st.value = ParsedValue{};  // stored first and overwritten, like any setting given twice
                    continue;
                }
                // An empty answer means the value holds no scene path or that its paths were
                // resolved; other text is the reason, completed here with object, component and
                // setting.
                if (std::string why = placeReference(st.value, *st.field->type); !why.empty())
                    return fail(at(pathOf(n)) + "component " + comps[c].info->name + ": setting " + st.field->name + ": " + why);
            }
    }
    return true;
}

// Resolves the scene paths in one value, its elements and members included; "" or what is wrong.
std::string SceneChecker::placeReference(ParsedValue& v, const FieldType& t) {
    // An empty scenePath means that this value itself has nothing to resolve; its elements and
    // members are still visited below.
    if (!v.scenePath.empty()) {
        const int found = resolve(v.scenePath);
        const std::string shown = inQuotes("/" + v.scenePath);
        if (found < 0) return "no object at path " + shown + " in the scene";
        // Only a component reference or a binding asks for a component on the object it finds. For
        // other types kind stays empty and any object will do.
        const std::string kind = t.tag == FieldType::Tag::ComponentRef ? t.componentKind
                                 : t.tag == FieldType::Tag::Binding    ? v.text
                                                                       : "";
        if (!kind.empty() && !carries(found, kind)) return "object " + shown + " has no " + kind;
        v.ref = found;
        // The index now counts from the scene's first node, so the copy's base must not be added
        // to it; absolute says so. Clearing the path marks the value as resolved.
        v.absolute = true;
        v.scenePath.clear();
    }
    // Elements of a list share one element type, while each member brings the type of its own
    // field, so the descent follows the declared type at each level.
    for (ParsedValue& item : v.items)
        if (std::string why = placeReference(item, *t.element); !why.empty()) return why;
    for (ParsedMember& m : v.members)
        if (std::string why = placeReference(m.value, *m.field->type); !why.empty()) return why;
    return {};
}

bool SceneChecker::settings() {
    // The reader gets this checker along with the arguments: paths are resolved against the nodes
    // gathered so far, so this must not run before the objects are read.
    SettingReader reader(cache_, *this, arguments_);
    for (const Pending& p : pending_) {
        ParsedValue v;
        std::string why = reader.read(doc_, *p.value, *p.field->type, p.field->name, v);
        auto& pc = node(p.node).components[p.component];
        if (!why.empty()) return fail(at(pathOf(p.node)) + "component " + pc.info->name + ": " + why);
        // Base 0, because references read here are already indices into this file's nodes. If the
        // file is a template, instance() shifts the base when it copies the node.
        pc.settings.push_back({p.field, std::move(v), 0});
    }
    // Passed on with the parsed file: instance() looks at it to decide whether a copy needs its
    // paths resolved.
    out_.reachesScene = out_.reachesScene || reader.reachedScene();
    return true;
}

// The checks that component kinds declare, over every object of the file, template contents included.
bool SceneChecker::kindChecks() {
    // Lets a component kind's check ask about the parsed nodes without knowing how they are
    // stored. One view serves the whole loop: pc and at are set before each check, so the answers
    // hold only during that call.
    struct View final : LoadView {
        const SceneChecker& c;
        const ParsedComponent* pc = nullptr;
        explicit View(const SceneChecker& checker) : c(checker) {}
        // Turns a stored reference into an index of this file: 2 inside a copy with base 10 means
        // node 12, while an absolute reference is returned as it is. A reference that is not set
        // gives -1.
        int objectSetting(std::string_view name) const override {
            for (const ParsedSetting& s : pc->settings)
                if (s.field->name == name && s.field->type->tag == FieldType::Tag::ObjectRef)
                    return s.value.ref < 0 ? -1 : s.value.ref + (s.value.absolute ? 0 : s.base);
            return -1;
        }
        std::vector<int> children(int o) const override { return c.out_.nodes[static_cast<std::size_t>(o)].children; }
        const std::string& name(int o) const override { return c.out_.nodes[static_cast<std::size_t>(o)].name; }
        bool carries(int o, std::string_view kind) const override { return c.carries(o, kind); }
        std::optional<std::int32_t> intSetting(std::string_view name) const override {
            for (const ParsedSetting& s : pc->settings)
                if (s.field->name == name && s.field->type->tag == FieldType::Tag::Int) return s.value.i;
            return std::nullopt;
        }
        int self() const override { return at; }
        int objectCount() const override { return static_cast<int>(c.out_.nodes.size()); }
        int parent(int o) const override { return c.out_.nodes[static_cast<std::size_t>(o)].parent; }
        int layer(int o) const override { return c.out_.nodes[static_cast<std::size_t>(o)].layer; }
        bool isTemplate() const override { return c.isTemplate(); }
        int at = -1;
    } view(*this);
    for (std::size_t n = 0; n < out_.nodes.size(); ++n)
        for (const ParsedComponent& pc : out_.nodes[n].components) {
            if (!pc.info->fields.check) continue;
            view.pc = &pc;
            view.at = static_cast<int>(n);
            // The object at fault can be another than the one carrying the component, so the
            // message names both.
            if (auto problem = pc.info->fields.check(view))
                return fail(at(pathOf(problem->object)) + problem->why + " (component " + pc.info->name + " on " +
                            pathOf(static_cast<int>(n)) + ")");
        }
    return true;
}

// What the file asks of the physics, template instances included: a body per Body, and a static one for
// an object whose colliders have no Body on it or above it; a fixture per collider.
bool SceneChecker::physicsCaps() {
    const std::type_index body = typeid(Body),
                          colliders[] = {typeid(BoxCollider), typeid(CircleCollider), typeid(PolygonCollider)};
    // One pass is enough because a parent stands before its children in the list: its entry is
    // final when a child reads it.
    std::vector<char> bodyAbove(out_.nodes.size(), 0);
    std::size_t bodies = 0, fixtures = 0;
    for (std::size_t i = 0; i < out_.nodes.size(); ++i) {
        const ParsedNode& n = out_.nodes[i];
        bool own = false;
        std::size_t mine = 0;
        for (const ParsedComponent& pc : n.components) {
            own = own || pc.info->type == body;
            // The listed types differ, so a component adds one at most; an object with a box and a
            // circle adds two in all.
            mine += static_cast<std::size_t>(std::count(std::begin(colliders), std::end(colliders), pc.info->type));
        }
        bodyAbove[i] = own || (n.parent >= 0 && bodyAbove[static_cast<std::size_t>(n.parent)]);
        // An object with a Body and a box, whose child has a circle, gives one body and two
        // fixtures. Without the Body, each of the two objects counts as a static body of its own.
        // PhysicsWorld's bodyParts counts Body components only, so it can be lower than this
        // figure.
        bodies += own || (mine > 0 && !bodyAbove[i]) ? 1 : 0;
        fixtures += mine;
    }
    // Exactly the cap passes: 8,000 bodies load and 8,001 are refused.
    if (bodies > kMaxBodies)
        return fail(file_ + ": " + std::to_string(bodies) + " physics bodies, more than the " + std::to_string(kMaxBodies) +
                    " a scene may hold");
    if (fixtures > kMaxFixtures)
        return fail(file_ + ": " + std::to_string(fixtures) + " colliders, more than the " + std::to_string(kMaxFixtures) +
                    " a scene may hold");
    return true;
}

int SceneChecker::resolve(std::string_view path) const {
    // In a scene a path starts among the top objects. In a template it starts among the root's
    // children, so the root's own name is not part of it, and an empty path or "." means the root
    // itself.
    const std::vector<int>* list = &out_.tops;
    if (isTemplate_) {
        if (path.empty() || path == ".") return 0;
        list = &out_.nodes[0].children;
    } else if (path.empty()) {
        return -1;
    }
    int found = -1;
    for (std::string_view part : scenetext::splitPath(path)) {
        // Each part is looked up among the children of the object found before it, and the first
        // match is final. For "Arm/Gun" with two siblings named Arm, a Gun under the second is not
        // found.
        found = firstNamed(*list, part);
        if (found < 0) return -1;
        list = &out_.nodes[static_cast<std::size_t>(found)].children;
    }
    return found;
}

// The first object of a name in a list of siblings.
int SceneChecker::firstNamed(const std::vector<int>& list, std::string_view name) const {
    // Short lists are simply scanned; from 16 entries on an index by name is built once, so many
    // paths into a crowded list do not each walk it.
    if (list.size() < 16) {
        for (int c : list)
            if (out_.nodes[static_cast<std::size_t>(c)].name == name) return c;
        return -1;
    }
    // The index is filed under the list's address and is not refreshed, so the list must neither
    // move nor grow afterwards. That holds in the second pass, when no more nodes are added.
    auto [it, fresh] = names_.try_emplace(&list);
    // try_emplace() keeps the entry already there, so of two equal names the first wins, just as
    // in the scan above.
    if (fresh)
        for (int c : list) it->second.try_emplace(out_.nodes[static_cast<std::size_t>(c)].name, c);
    auto f = it->second.find(name);
    return f == it->second.end() ? -1 : f->second;
}

// Compares the kind's registered name and looks only at the component list, so it also works while
// settings are still waiting in the queue.
bool SceneChecker::carries(int n, std::string_view kind) const {
    for (auto& c : out_.nodes[static_cast<std::size_t>(n)].components)
        if (c.info->name == kind) return true;
    return false;
}

}  // namespace sidearm
