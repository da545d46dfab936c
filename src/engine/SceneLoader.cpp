// Scene and template files. A file is checked whole (SceneChecker, through the ContentCache that keeps
// templates checked once) before anything is built, so a faulty file never leaves half a scene; the
// build here only makes objects and stores values that are already converted.
#include "engine/SceneLoader.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/ComponentRegistry.hpp"
#include "engine/ContentCache.hpp"
#include "engine/JsonDoc.hpp"
#include "engine/ParsedScene.hpp"
#include "engine/SceneText.hpp"
#include "engine/World.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/Object.hpp"

namespace sidearm {

using Tag = FieldType::Tag;

namespace {

// The live object at a path from the scene's top, or null: what a spawned copy's scene paths name.
Object* fromTop(const World& world, std::string_view path) {
    Object* found = nullptr;
    for (std::string_view part : scenetext::splitPath(path)) {
        if (!found) {
            for (Object* r : world.roots())
                if (r->name() == part) {
                    found = r;
                    break;
                }
        } else {
            found = found->findChild(part);
        }
        if (!found) return nullptr;
    }
    return found;
}

// Store a checked value into a field, objects being the final list the value's indices count in.
void store(const ParsedValue& v, const FieldType& t, void* field, const std::vector<Object*>& objects, int base,
           const World& world) {
    auto target = [&](int ref) -> Object* {
        if (!v.scenePath.empty()) return fromTop(world, v.scenePath);  // a spawned copy: the scene as it stands
        return ref < 0 ? nullptr : objects[static_cast<std::size_t>(v.absolute ? ref : base + ref)];
    };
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
            t.resize(field, v.items.size());
            for (std::size_t i = 0; i < v.items.size(); ++i) store(v.items[i], *t.element, t.at(field, i), objects, base, world);
            break;
        case Tag::Record:
            for (const ParsedMember& m : v.members) store(m.value, *m.field->type, m.field->address(field), objects, base, world);
            break;
        case Tag::Binding: *static_cast<Binding*>(field) = Binding{target(v.ref), v.text, v.op}; break;
    }
}

}  // namespace

struct SceneLoader::Impl {
    Impl(const ComponentRegistry& registry, std::string contentDir) : cache(registry, std::move(contentDir)) {}
    // Objects of a checked file under parent, components made and settings stored, no hooks run.
    std::vector<Object*> make(const ParsedScene& s, Object* parent);

    World* world = nullptr;
    ContentCache cache;
    std::vector<std::string> scenes;
    bool scenesRead = false;
    std::string sceneText;  // the last scene file's text, whose buffer the next read reuses
};

std::vector<Object*> SceneLoader::Impl::make(const ParsedScene& s, Object* parent) {
    std::vector<Object*> objects;
    objects.reserve(s.nodes.size());
    World& w = *world;
    for (const ParsedNode& n : s.nodes) {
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
        const ParsedNode& n = s.nodes[i];
        auto& comps = objects[i]->components();
        std::size_t first = comps.size() - n.components.size();
        for (std::size_t c = 0; c < n.components.size(); ++c) {
            void* owner = static_cast<Component*>(comps[first + c].get());
            for (const ParsedSetting& st : n.components[c].settings)
                store(st.value, *st.field->type, st.field->address(owner), objects, st.base, w);
        }
    }
    return objects;
}

SceneLoader::SceneLoader(World& world) : impl_(std::make_unique<Impl>(world.registry(), world.contentDir())) {
    impl_->world = &world;
}

SceneLoader::SceneLoader(const ComponentRegistry& registry, std::string contentDir)
    : impl_(std::make_unique<Impl>(registry, std::move(contentDir))) {}

SceneLoader::~SceneLoader() = default;

std::shared_ptr<const ParsedScene> SceneLoader::check(const std::string& path, std::string& error) {
    // A listed scene is content, which must not lead out of its folder; a file named on the command line is the user's own.
    const std::string& content = impl_->cache.contentDir();
    const bool listed = path.starts_with(content + "/");
    std::string why;
    std::string& text = impl_->sceneText;
    if (!JsonDoc::readFile(path, text, why, listed ? content : std::string())) {
        error = path + ": " + why;
        return nullptr;
    }
    return checkText(text, path, error);
}

std::shared_ptr<const ParsedScene> SceneLoader::checkText(const std::string& text, const std::string& file, std::string& error) {
    return impl_->cache.checkScene(text, file, error);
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
    auto parsed = impl_->cache.templateNamed(t.name, error);
    if (!parsed) return nullptr;
    std::vector<Object*> made = impl_->make(*parsed, nullptr);
    Object* root = made.front();
    root->transform().setLocalRotation(rotation);
    root->transform().setLocalPosition(position);
    return root;
}

bool SceneLoader::templateExists(const std::string& name) {
    std::string ignored;
    return impl_->cache.templateNamed(name, ignored) != nullptr;
}

const std::vector<std::string>& SceneLoader::sceneList() {
    if (impl_->scenesRead) return impl_->scenes;
    impl_->scenesRead = true;
    const std::string& content = impl_->cache.contentDir();
    std::string file = content + "/scenes/scenes.json", text, error;
    JsonDoc doc;
    auto refuse = [&](const std::string& why) -> const std::vector<std::string>& {
        impl_->scenes.clear();
        if (impl_->world) impl_->world->log().error(why);
        return impl_->scenes;
    };
    std::string why;
    if (!JsonDoc::readFile(file, text, why, content)) return refuse(file + ": " + why);
    if (!scenetext::parseDoc(text, file, doc, error)) return refuse(error);
    const JsonDoc::Node* list = doc.root().isObject() ? doc.find(doc.root(), "scenes") : nullptr;
    if (!list || !list->isArray()) return refuse(file + ": expected {\"scenes\": [names]}");
    for (const JsonDoc::Node& n : doc.items(*list)) {
        // Names become file names, so the list must hold plain names only.
        if (!n.isString() || !scenetext::safeName(n.text))
            return refuse(file + ": \"scenes\": expected scene names, got " + scenetext::got(n));
        impl_->scenes.emplace_back(n.text);
    }
    return impl_->scenes;
}

const CollisionMatrix& SceneLoader::layers(std::string& error) {
    const CollisionMatrix& m = impl_->cache.matrix();
    error = impl_->cache.layersError();
    return m;
}

std::string SceneLoader::scenePath(const std::string& name) {
    const auto& list = sceneList();
    if (std::find(list.begin(), list.end(), name) == list.end()) return {};
    return impl_->cache.contentDir() + "/scenes/" + name + ".json";
}

}  // namespace sidearm
