#pragma once
// The base of every behaviour: the hooks the engine calls and the helpers a component uses.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "host/Object.hpp"
#include "host/Sequence.hpp"

namespace sidearm {

class Host;
class Body;
class Collider;
class Camera;

namespace detail {
/// The per-frame hooks a kind may override; the World lists a component only for the ones it has.
enum HookBits : std::uint8_t { kHookStart = 1, kHookUpdate = 2, kHookLateUpdate = 4, kHookPhysicsStep = 8, kAllHooks = 15 };
/// What the engine treats specially. Known at compile time wherever the kind is, so adding, finding and
/// removing components needs no run-time type tests.
enum RoleBits : std::uint8_t { kRoleBody = 1, kRoleCollider = 2, kRoleCamera = 4, kRolesUnknown = 128 };
}  // namespace detail

/// A behaviour on an object. Override the hooks you need; the engine calls them in the frame order.
class Component {
public:
    virtual ~Component() = default;

    /// Components come from size-class slabs, not a heap block each: no allocator header, and those of
    /// one kind made one after another sit side by side.
    static void* operator new(std::size_t n);
    /// Deleting through a Component* passes the size of the most derived kind (the destructor is virtual).
    static void operator delete(void* p, std::size_t n) noexcept;
    /// A kind aligned past what the slabs give takes the heap's aligned blocks.
    static void* operator new(std::size_t n, std::align_val_t a) { return ::operator new(n, a); }
    /// The pair of the aligned operator new.
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

    /// On creation (scene load: in file order before any first frame; spawn: at once).
    virtual void onCreate() {}
    /// Once, before the component's first physics step and update.
    virtual void onStart() {}
    /// Every frame.
    virtual void onUpdate() {}
    /// Every frame, after every component's update and the sequences.
    virtual void onLateUpdate() {}
    /// Every physics step (frame time reads the step inside).
    virtual void onPhysicsStep() {}
    /// A trigger contact with other began.
    virtual void onTriggerEnter(Object& other) { (void)other; }
    /// A trigger contact with other persists (every physics step while touching, the first included).
    virtual void onTriggerStay(Object& other) { (void)other; }
    /// A solid collision with other began.
    virtual void onCollisionEnter(Object& other) { (void)other; }
    /// Just before the object is removed.
    virtual void onRemove() {}

    /// The object this component is on.
    Object& object() const { return *object_; }
    /// That object's transform.
    Transform& transform() const { return object_->transform(); }
    /// The engine's services.
    Host& host() const { return *host_; }

    /// Whether the hooks run (a disabled UI element is also not drawn).
    bool enabled() const { return enabled_; }
    /// Enable or disable.
    void setEnabled(bool e) {
        if (enabled_ == e) return;
        enabled_ = e;
        if (physical_) switched();
    }

    /// Start a timed sequence owned by this object; it runs to its first wait at once.
    void startSequence(Sequence s);
    /// Call fn once after delay seconds of game time, under a name.
    void invoke(std::string name, float delay, std::function<void()> fn);
    /// Call fn after delay, then every interval seconds of game time, under a name.
    void invokeRepeating(std::string name, float delay, float interval, std::function<void()> fn);
    /// Cancel every scheduled call of this component with that name.
    void cancelInvoke(std::string_view name);
    /// Whether a call with that name is scheduled.
    bool isInvoking(std::string_view name) const;

    /// Which per-frame hooks kind T overrides (an inaccessible override counts as one).
    template <class T>
    static constexpr std::uint8_t hooksOf() {
        using Hook = void (Component::*)();
        std::uint8_t h = 0;
        if constexpr (!requires {
                          { &T::onStart } -> std::same_as<Hook>;
                      })
            h |= detail::kHookStart;
        if constexpr (!requires {
                          { &T::onUpdate } -> std::same_as<Hook>;
                      })
            h |= detail::kHookUpdate;
        if constexpr (!requires {
                          { &T::onLateUpdate } -> std::same_as<Hook>;
                      })
            h |= detail::kHookLateUpdate;
        if constexpr (!requires {
                          { &T::onPhysicsStep } -> std::same_as<Hook>;
                      })
            h |= detail::kHookPhysicsStep;
        return h;
    }

    /// The engine's roles of kind T (body, collider, camera).
    template <class T>
    static constexpr std::uint8_t rolesOf() {
        std::uint8_t r = 0;
        if constexpr (std::is_base_of_v<Body, T>) r |= detail::kRoleBody;
        if constexpr (std::is_base_of_v<Collider, T>) r |= detail::kRoleCollider;
        if constexpr (std::is_base_of_v<Camera, T>) r |= detail::kRoleCamera;
        return r;
    }
    /// A new component of kind T, told what the engine knows of its kind at compile time: its hooks and
    /// its roles (Object::add and the registry make every component they make through this).
    template <class T>
    static std::unique_ptr<T> make() {
        auto c = std::make_unique<T>();
        c->hooks_ = hooksOf<T>();
        c->roles_ = rolesOf<T>();
        return c;
    }
    /// Whether this is a collider (of any shape).
    bool isCollider() const { return roles() & detail::kRoleCollider; }
    /// Whether this is a Body.
    bool isBody() const { return roles() & detail::kRoleBody; }

private:
    friend class Object;
    friend class World;
    friend class PhysicsWorld;
    void switched();  // tells the physics bridge that a body or collider was switched
    Object* object_ = nullptr;
    Host* host_ = nullptr;  // the object's, kept here so that a hook reaching it need not read the object
    bool enabled_ = true;
    bool started_ = false;
    bool created_ = false;                                // onCreate has run
    bool physical_ = false;                               // a body or collider
    std::uint8_t hooks_ = detail::kAllHooks;              // of an unknown kind: all, to be safe
    mutable std::uint8_t roles_ = detail::kRolesUnknown;  // found by type tests once when not given
    std::uint8_t roles() const {
        if (roles_ & detail::kRolesUnknown) roles_ = findRoles();
        return roles_;
    }
    std::uint8_t findRoles() const;
    std::uint32_t slots_[3] = {};  // places in the World's update, late-update and physics-step lists
};

// Defined here, where Component is complete, whichever of the two headers came first.
template <class T>
T* Object::get() const {
    constexpr std::uint8_t roles = Component::rolesOf<T>();
    for (auto& c : components_) {
        if constexpr (roles != 0) {
            // Bodies, colliders and cameras are found by their role, without a type test where it decides.
            if (!(c->roles() & roles)) continue;
            if constexpr (std::is_same_v<T, Body> || std::is_same_v<T, Collider> || std::is_same_v<T, Camera>)
                return static_cast<T*>(c.get());
        }
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from a final kind: comparing the exact type is all the cast would find, and
            // costs a fraction of its walk over the hierarchy (hooks ask every frame, mostly in vain).
            if (const Component& each = *c; typeid(each) == typeid(T)) return static_cast<T*>(c.get());
        } else if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace sidearm
