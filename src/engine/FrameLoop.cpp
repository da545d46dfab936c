// One frame of the World, in the order docs/frame-loop.md describes.
#include <cmath>

#include "engine/InputState.hpp"
#include "engine/PhysicsWorld.hpp"
#include "engine/Scheduler.hpp"
#include "engine/World.hpp"
#include "engine/WorldImpl.hpp"
#include "host/Expect.hpp"
#include "host/Physics.hpp"
#include "host/Store.hpp"

namespace sidearm {

namespace {
// Float frame times never quite sum to a whole step; this much short still counts as one.
constexpr double kStepSlack = 1e-6;
}  // namespace

void World::frame(float realDt) {
    SIDEARM_EXPECT(!inFrame_, "World::frame was called from inside a frame");
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    // A hand-built scene whose creation hooks were not run yet gets them now, not never.
    if (building_) runPendingCreation();

    // 1. Time.
    ++frames_;
    float dt = realDt * timeScale_;
    delta_ = std::isfinite(dt) && dt > 0 ? dt : 0;
    gameTime_ += delta_;

    // 2. Calls handed over by other threads; those posted meanwhile wait for the next frame.
    {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard lock(postedMutex_);
            calls.swap(posted_);
        }
        for (auto& c : calls)
            if (c) c();
    }

    // 3. First-frame hooks, also of components made by other first-frame hooks.
    {
        auto& list = impl_->unstarted;
        bool waiting = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (c->started_) continue;
            Object& o = *c->object_;
            if (!o.created_ || !hooksRun(c) || !impl_->created.count(c)) {
                waiting = true;
                continue;
            }
            c->started_ = true;
            c->onStart();
        }
        if (waiting) std::erase_if(list, [](const Component* c) { return c->started_; });
        else list.clear();
    }

    // 4. Physics at its fixed step; none while time stands still.
    if (timeScale_ > 0 && delta_ > 0) {
        physicsClock_ += delta_;
        while (physicsClock_ + kStepSlack >= Physics::kStep) {
            physicsClock_ -= Physics::kStep;
            inPhysics_ = true;
            auto& list = impl_->components;
            for (std::size_t i = 0, n = list.size(); i < n; ++i) {
                Component* c = list[i];
                if (c->started_ && hooksRun(c)) c->onPhysicsStep();
            }
            physics_->step(Physics::kStep);
            inPhysics_ = false;
        }
        if (physicsClock_ < 0) physicsClock_ = 0;
    }

    // 5. Updates. Components added during the loop have not started and are skipped.
    {
        auto& list = impl_->components;
        for (std::size_t i = 0, n = list.size(); i < n; ++i) {
            Component* c = list[i];
            if (c->started_ && hooksRun(c)) c->onUpdate();
        }
    }

    // 6. Sequences and scheduled calls.
    scheduler_->run(gameTime_, frames_, delta_ > 0);

    // 7. After-updates hooks.
    {
        auto& list = impl_->components;
        for (std::size_t i = 0, n = list.size(); i < n; ++i) {
            Component* c = list[i];
            if (c->started_ && hooksRun(c)) c->onLateUpdate();
        }
    }

    // 8. Draw.
    if (drawer_) drawer_(*this);

    // 9. End of frame: timed removals that came due join the marked ones, then removal, then a scene load.
    {
        auto& timed = impl_->timedRemovals;
        if (!timed.empty()) {
            std::vector<Impl::TimedRemoval> keep;
            for (auto& t : timed) {
                Object* o = t.object.get();
                if (!o) continue;
                if (t.due <= gameTime_ + Scheduler::kEpsilon) impl_->markRemoving(*o);
                else keep.push_back(t);
            }
            timed.swap(keep);
        }
    }
    flushRemovals();
    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        loadSceneNow(name);
    }
    store_->commit();
    if (endOfFrame_) endOfFrame_(*this);
    input_->endFrame();
}

}  // namespace sidearm
