#pragma once
// The World's private bookkeeping, shared by World.cpp and FrameLoop.cpp only.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Pool.hpp"
#include "engine/World.hpp"
#include "host/Camera.hpp"
#include "host/Component.hpp"
#include "host/Object.hpp"

namespace sidearm {

struct World::Impl {
    /// A removal that waits for its game time.
    struct TimedRemoval {
        Ref<Object> object;
        double due;
    };

    /// The components that override one per-frame hook, in the order added. A removed one leaves a hole
    /// (null), so removal costs what is removed; the holes are closed once they are half the list.
    struct HookList {
        std::vector<Component*> items;
        std::size_t holes = 0;
        void add(Component& c, int which) {
            c.slots_[which] = static_cast<std::uint32_t>(items.size());
            items.push_back(&c);
        }
        void drop(Component& c, int which) {
            items[c.slots_[which]] = nullptr;
            ++holes;
        }
        // Only at the start of a frame: the loops walk by index, and a scene load may run inside one.
        void close(int which) {
            if (holes < 64 || holes * 2 < items.size()) return;
            std::size_t n = 0;
            for (Component* c : items) {
                if (!c) continue;
                c->slots_[which] = static_cast<std::uint32_t>(n);
                items[n++] = c;
            }
            items.resize(n);
            holes = 0;
        }
    };
    enum List { kUpdate, kLateUpdate, kPhysicsStep, kLists };
    static constexpr std::uint8_t kListHook[kLists] = {detail::kHookUpdate, detail::kHookLateUpdate, detail::kHookPhysicsStep};

    // The objects themselves live in a pool, so thousands of them cost no heap block each and sit
    // together in memory.
    Pool<Object> objects;
    // Ownership only (order comes from the lists); each object knows its place, so adding and removing
    // one costs no hashing and no node.
    std::vector<Object*> owned;
    template <class... Args>
    Object& make(Args&&... args) {
        Object* o = objects.make(std::forward<Args>(args)...);
        o->ownerSlot_ = static_cast<std::uint32_t>(owned.size());
        owned.push_back(o);
        return *o;
    }
    bool owns(const Object& o) const { return o.ownerSlot_ < owned.size() && owned[o.ownerSlot_] == &o; }
    void disown(Object& o) {  // deletes it
        const std::uint32_t slot = o.ownerSlot_;
        if (slot + 1 != owned.size()) {
            std::swap(owned[slot], owned.back());
            owned[slot]->ownerSlot_ = slot;
        }
        owned.pop_back();
        objects.free(&o);
    }
    HookList lists[kLists];
    std::vector<Component*> unstarted;     // components with first-frame or per-frame hooks not started yet
    std::vector<Camera*> cameras;          // in the order added, for mainCamera()
    std::vector<Object*> pendingCreation;  // made while building; creation hooks wait for the end of it
    std::vector<Ref<Object>> marked;       // removal asked for, taking effect at the end of the frame
    std::vector<TimedRemoval> timedRemovals;

    /// Mark an object and its children as being removed.
    void markRemoving(Object& o) {
        setRemoving(o);
        marked.emplace_back(&o);
    }
    static void setRemoving(Object& o) {
        o.removing_ = true;
        for (Object* c : o.children_) setRemoving(*c);
    }

    /// The object and its descendants, parents first.
    static void collect(Object& o, std::vector<Object*>& out) {
        out.push_back(&o);
        for (Object* c : o.children_) collect(*c, out);
    }

    /// Visit shown objects in scene order until fn returns false.
    static bool walkShown(const std::vector<Object*>& level, const std::function<bool(Object&)>& fn) {
        for (Object* o : level) {
            if (!o->shown_) continue;
            if (!fn(*o)) return false;
            if (!walkShown(o->children_, fn)) return false;
        }
        return true;
    }

    /// Drop the components of objects about to be deleted (no longer live) from every list; the cost
    /// follows what is removed, but for the short lists of what has not started and the cameras.
    void forget(const std::vector<Object*>& dying) {
        bool unstartedToo = false, camerasToo = false;
        for (Object* o : dying)
            for (auto& c : o->components_) {
                for (int k = 0; k < kLists; ++k)
                    if (c->hooks_ & kListHook[k]) lists[k].drop(*c, k);
                unstartedToo = unstartedToo || (!c->started_ && c->hooks_);
                camerasToo = camerasToo || (c->roles() & detail::kRoleCamera);
            }
        auto dead = [](const Component* c) { return !c->object_->live_; };
        if (unstartedToo) std::erase_if(unstarted, dead);
        if (camerasToo) std::erase_if(cameras, dead);
        if (!pendingCreation.empty()) std::erase_if(pendingCreation, [](const Object* o) { return !o->live_; });
    }
};

}  // namespace sidearm
