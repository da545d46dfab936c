#pragma once
// A scene object: name, tag, layer, shown or hidden, a place in the hierarchy, a transform, components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ComponentList.hpp"
#include "host/InternedString.hpp"
#include "host/Ref.hpp"
#include "host/Transform.hpp"

namespace sidearm {

class Component;
class Host;

/// One object of the scene; the engine owns it, components hold Refs or plain pointers for a frame.
class alignas(sizeof(void*) == 8 ? 64 : alignof(void*)) Object final {
public:
    /// Made by the engine only (Host::createObject, spawn, scene loads).
    Object(Host& host, std::string_view name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The object's name.
    const std::string& name() const { return name_.str(); }
    /// Rename the object.
    void setName(std::string_view n) { name_ = InternedString(n); }
    /// The object's tag ("" when untagged).
    const std::string& tag() const { return tag_.str(); }
    /// Change the tag.
    void setTag(std::string_view t) { tag_ = InternedString(t); }
    /// Exact, case-sensitive tag test.
    bool hasTag(std::string_view t) const { return tag_.str() == t; }
    /// Physics layer, 0..31; the collision matrix (content/layers.json) names them and says which meet.
    int layer() const { return layer_; }
    /// Change the physics layer.
    void setLayer(int l);

    /// Own shown flag, whatever the parents say.
    bool shownSelf() const { return shown_; }
    /// Shown and every ancestor shown: only such objects get hooks, draw and collide.
    bool shown() const { return active_; }
    /// Show or hide; the first showing of an object that started hidden runs its creation hooks.
    void setShown(bool s);

    /// The parent, or null at the scene's top.
    Object* parent() const { return parent_; }
    /// The children, in order.
    const std::vector<Object*>& children() const { return children_; }
    /// The first direct child with this name, or null.
    Object* findChild(std::string_view name) const;
    /// Re-parent; keepWorld keeps the world position, rotation and scale.
    void setParent(Object* parent, bool keepWorld = true);
    /// Move to the scene's top, keeping the world placement.
    void detach() { setParent(nullptr, true); }
    /// The slash-separated names from the top ("Canvas/AmmoText").
    std::string path() const;

    /// The transform.
    Transform& transform() { return transform_; }
    /// The transform.
    const Transform& transform() const { return transform_; }

    /// The first component of kind T, or null.
    template <class T>
    T* get() const;
    /// Add a component of kind T; its creation hook runs at once if the object is live and shown.
    template <class T>
    T& add();
    /// Add a component made elsewhere (the loader, the registry).
    Component& addComponent(std::unique_ptr<Component> c);
    /// Every component, in the order added.
    const ComponentList& components() const { return components_; }

    /// The engine that owns the object.
    Host& host() const { return *host_; }
    /// Generation-checked handle, for Refs.
    Handle handle() const { return handle_; }
    /// Marked for removal at the end of this frame (or already removed).
    bool removing() const { return removing_; }

private:
    friend class Transform;
    friend class World;
    friend class PhysicsWorld;
    friend class SceneLoader;
    // The fields the frame's loops read come first, within 128 bytes: an update hook that reads its
    // object's place, and the check that the object is shown, touch two cache lines, since an object is
    // exactly three lines long and starts on one (on 64-bit targets; elsewhere it is not padded).
    bool shown_ : 1 = true;
    bool active_ : 1 = true;  // shown_ and every ancestor's: kept up to date by setShown and setParent
    bool removing_ : 1 = false;
    bool created_ : 1 = false;        // creation hooks have run (objects that start hidden wait for their first showing)
    bool live_ : 1 = false;           // part of the world (templates being built are not)
    bool visited_ : 1 = false;        // the World's mark while it goes through a list of objects
    std::uint8_t layer_ = 0;          // 0..31
    std::uint16_t physicsParts_ = 0;  // bodies and colliders among the components
    std::uint32_t ownerSlot_ = ~0u;   // its place in the World's list of what it owns
    Transform transform_;
    Object* parent_ = nullptr;
    void* physics_ = nullptr;  // the physics bridge's body this object's colliders ride on, to mark it moved
    Host* host_;
    std::vector<Object*> children_;  // read by every move, which moves them too
    // The rest is read when objects are made, found or removed.
    ComponentList components_;  // the usual few inside the object
    void* ownBody_ = nullptr;   // the physics bridge's body made for this object itself, if any
    Handle handle_{};
    InternedString name_;  // names and tags repeat over many objects: each holds a shared copy
    InternedString tag_;
    // Set active_ for this object and its descendants from the shown flags.
    void refreshActive();
};

}  // namespace sidearm

#include "host/Component.hpp"

namespace sidearm {

template <class T>
T& Object::add() {
    return static_cast<T&>(addComponent(T::template make<T>()));  // through T: Component may be incomplete here
}

}  // namespace sidearm
