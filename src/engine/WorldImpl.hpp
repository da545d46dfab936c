#pragma once
// The World's private bookkeeping, shared by World.cpp and FrameLoop.cpp only.
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

    std::unordered_map<const Object*, std::unique_ptr<Object>> owned;  // ownership only; order comes from the lists
    std::vector<Component*> components;       // every component, in the order added: the hook lists
    std::vector<Component*> unstarted;        // components whose first-frame hook has not run
    std::vector<Camera*> cameras;             // in the order added, for mainCamera()
    std::unordered_set<const Component*> created;  // onCreate has run
    std::vector<Object*> pendingCreation;     // made while building; creation hooks wait for the end of it
    std::vector<Ref<Object>> marked;          // removal asked for, taking effect at the end of the frame
    std::vector<TimedRemoval> timedRemovals;

    /// Mark an object and its children as being removed.
    void markRemoving(Object& o) {
        std::vector<Object*> sub;
        collect(o, sub);
        for (Object* s : sub) s->removing_ = true;
        marked.emplace_back(&o);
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

    /// Drop the components of objects about to be deleted from every list.
    void forget(const std::vector<Object*>& dying) {
        std::unordered_set<const Object*> gone(dying.begin(), dying.end());
        auto dead = [&](const Component* c) { return gone.count(&c->object()) != 0; };
        std::erase_if(components, dead);
        std::erase_if(unstarted, dead);
        std::erase_if(cameras, [&](const Camera* c) { return gone.count(&c->object()) != 0; });
        for (Object* o : dying)
            for (auto& c : o->components_) created.erase(c.get());
        std::erase_if(pendingCreation, [&](const Object* o) { return gone.count(o) != 0; });
    }
};

}  // namespace sidearm
