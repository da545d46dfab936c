// The dump shows fields the way a scene file would write them, so a dumped value can be pasted back.
#include "engine/Dump.hpp"

#include <cstdint>

#include "engine/ComponentRegistry.hpp"
#include "engine/OutputFile.hpp"
#include "engine/World.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/Object.hpp"

namespace sidearm {

using json = nlohmann::ordered_json;

namespace {

json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

json pathOf(const Object* o) { return o ? json(o->path()) : json(nullptr); }

// Declared ahead because the two functions call each other: a record's value is a list of fields,
// and each field is a value again.
json dumpFields(const FieldList& list, void* owner, const ComponentRegistry& registry);

// field must point at storage of the type that t.tag names; the casts below do not check it.
json dumpValue(const FieldType& t, void* field, const ComponentRegistry& registry) {
    using Tag = FieldType::Tag;
    switch (t.tag) {
        case Tag::Int: return *static_cast<const std::int32_t*>(field);
        // The value widens to double, so 0.1f is written as 0.10000000149011612. The library
        // writes NaN and infinities as null, as JSON has no form for them.
        case Tag::Float: return *static_cast<const float*>(field);
        case Tag::Bool: return *static_cast<const bool*>(field);
        case Tag::Text: return *static_cast<const std::string*>(field);
        case Tag::Choice: {
            // The cast turns a negative index into a very large one, so the single comparison
            // below catches both ends and such a value is shown as null.
            const auto i = static_cast<std::size_t>(t.readChoice(field));
            return i < t.choices.size() ? json(t.choices[i]) : json(nullptr);
        }
        case Tag::Vec2: {
            auto v = *static_cast<const Vec2*>(field);
            return json::array({v.x, v.y});
        }
        case Tag::Vec3: return vec(*static_cast<const Vec3*>(field));
        case Tag::Color: {
            auto c = *static_cast<const Color*>(field);
            return json::array({c.r, c.g, c.b, c.a});
        }
        // An empty reference gives a null pointer, which pathOf writes as null.
        case Tag::ObjectRef: return pathOf(static_cast<const Ref<Object>*>(field)->get());
        case Tag::ComponentRef: {
            Component* c = t.readComponent(field);
            if (!c) return nullptr;
            const ComponentInfo* info = registry.of(*c);
            // Each inner pair starts with a string, so the library builds an object from the list,
            // not an array. A component of an unregistered kind is shown under the kind the field
            // was declared with.
            return {{"object", c->object().path()}, {"component", info ? info->name : std::string(t.componentKind)}};
        }
        case Tag::Template: {
            const auto& ref = *static_cast<const TemplateRef*>(field);
            return ref ? json(ref.name) : json(nullptr);
        }
        case Tag::Sheet: {
            const auto& ref = *static_cast<const SheetRef*>(field);
            return ref.name.empty() ? json(nullptr) : json(ref.name);
        }
        case Tag::Array: {
            json a = json::array();
            // Elements go through dumpValue again, so arrays of records or of arrays need no code
            // of their own.
            for (std::size_t i = 0, n = t.size(field); i < n; ++i) a.push_back(dumpValue(*t.element, t.at(field, i), registry));
            return a;
        }
        // The record's own address serves as the owner from which its fields are reached.
        case Tag::Record: return dumpFields(*t.record(), field, registry);
        case Tag::Binding: {
            const auto& b = *static_cast<const Binding*>(field);
            return {{"object", pathOf(b.object.get())}, {"component", b.component}, {"op", b.op}};
        }
    }
    // Reached when the tag matches no case above; the field still appears, as null.
    return nullptr;
}

json dumpFields(const FieldList& list, void* owner, const ComponentRegistry& registry) {
    json out = json::object();
    // ordered_json keeps insertion order, so fields come out in the order they were declared, not
    // sorted by name.
    for (const FieldInfo& f : list.fields) out[f.name] = dumpValue(*f.type, f.address(owner), registry);
    return out;
}

}  // namespace

// Objects go into one flat list, each identified by its path, with the scene's name and clock
// beside it.
json dumpWorld(World& world) {
    const ComponentRegistry& registry = world.registry();
    json objects = json::array();
    world.forEachObject([&](Object& o) {
        json comps = json::array();
        for (const auto& c : o.components()) {
            // An unregistered component is still listed, with a null kind and no "fields" entry,
            // because nothing describes its fields.
            const ComponentInfo* info = registry.of(*c);
            json entry = {{"kind", info ? json(info->name) : json(nullptr)}, {"enabled", c->enabled()}};
            // Components are handed to field accessors as Component*, as the registry declared them.
            if (info) entry["fields"] = dumpFields(info->fields, static_cast<Component*>(c.get()), registry);
            comps.push_back(std::move(entry));
        }
        const Transform& t = o.transform();
        objects.push_back({{"path", o.path()},
                           {"name", o.name()},
                           {"tag", o.tag()},
                           {"layer", o.layer()},
                           {"shown", o.shownSelf()},
                           {"shownInScene", o.shown()},
                           {"position", vec(t.position())},
                           {"rotation", vec(t.euler())},
                           {"scale", vec(t.lossyScale())},
                           {"components", std::move(comps)}});
    });
    return {{"scene", world.activeSceneName()},
            {"frame", world.frameCount()},
            {"gameTime", world.gameTime()},
            {"objects", std::move(objects)}};
}

bool writeDump(World& world, const std::string& path, std::string& error) {
    // Names and texts set by code need not be valid UTF-8; replace bad bytes rather than fail the dump.
    const std::string text = dumpWorld(world).dump(2, ' ', false, json::error_handler_t::replace) + '\n';
    std::string why;
    // The text is complete before the file is written, so building the dump cannot leave a partial
    // file. error is touched only on failure.
    if (OutputFile::write(path, text, why)) return true;
    error = path + ": cannot write the file (" + why + ")";
    return false;
}

}  // namespace sidearm
