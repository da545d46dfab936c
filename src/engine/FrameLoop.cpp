// One frame of the World, in the order docs/frame-loop.md describes.
#include <cmath>
#include <cstdio>
#include <string>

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

const char* World::phaseName(Phase p) {
    switch (p) {
        case Phase::Posted: return "posted";
        case Phase::Start: return "start";
        case Phase::PhysicsHooks: return "physics_hooks";
        case Phase::PhysicsSync: return "physics_sync";
        case Phase::PhysicsStep: return "physics_step";
        case Phase::WriteBack: return "write_back";
        case Phase::Contacts: return "contacts";
        case Phase::Update: return "update";
        case Phase::Sequences: return "sequences";
        case Phase::LateUpdate: return "late_update";
        case Phase::Draw: return "draw";
        case Phase::Removal: return "removal";
        case Phase::SceneLoad: return "scene_load";
        case Phase::EndOfFrame: return "end_of_frame";
        case Phase::Present: return "present";
        case Phase::Count: break;
    }
    return "?";
}

std::string World::profileReport() const {
    double frameTotal = 0;
    for (std::size_t i = 0; i < phaseTimes_.size(); ++i)
        if (static_cast<Phase>(i) != Phase::SceneLoad) frameTotal += phaseTimes_[i];
    const double frames = frames_ > 0 ? static_cast<double>(frames_) : 1;
    char line[160];
    std::snprintf(line, sizeof line, "profile: %ld frames, %.3f ms in frames (%.2f us a frame)\n", frames_, frameTotal * 1e3,
                  frameTotal * 1e6 / frames);
    std::string out = line;
    for (std::size_t i = 0; i < phaseTimes_.size(); ++i) {
        const auto p = static_cast<Phase>(i);
        const double t = phaseTimes_[i];
        if (p == Phase::SceneLoad) {
            std::snprintf(line, sizeof line, "  %-14s %10.3f ms (outside the frames' share)\n", phaseName(p), t * 1e3);
        } else {
            std::snprintf(line, sizeof line, "  %-14s %10.3f ms %10.2f us a frame %6.1f%%\n", phaseName(p), t * 1e3,
                          t * 1e6 / frames, frameTotal > 0 ? 100 * t / frameTotal : 0.0);
        }
        out += line;
    }
    if (drawnFrames_ > 0) {
        const double drawn = static_cast<double>(drawnFrames_);
        std::snprintf(line, sizeof line, "  draw calls %.1f, texture switches %.1f a painted frame (%ld painted)\n",
                      static_cast<double>(drawCalls_) / drawn, static_cast<double>(textureSwitches_) / drawn, drawnFrames_);
        out += line;
    }
    return out;
}

void World::prefetchAhead(const std::vector<Component*>& list, std::size_t i, std::size_t n) {
    // A hook loop touches each component and its object once, in list order, after the physics step has
    // filled the caches with other things: ask for the next ones' memory ahead.
    // Two lines of a component, whose own fields follow the base's; the start of its object, which keeps
    // what the loops and most hooks read in its first 64 bytes.
    // A slot may be a hole (null) that the list closes later: a pointer past it is not to be formed.
    if (i + 8 < n)
        if (const char* c = reinterpret_cast<const char*>(list[i + 8])) {
            __builtin_prefetch(c);
            __builtin_prefetch(c + 64);
        }
    if (i + 4 < n)
        if (const Component* d = list[i + 4]) __builtin_prefetch(d->object_);
}

void World::frame(float realDt) {
    SIDEARM_EXPECT(!inFrame_, "World::frame was called from inside a frame");
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    // A hand-built scene whose creation hooks were not run yet gets them now, not never.
    if (building_) runPendingCreation();

    if (timing_) lap_ = std::chrono::steady_clock::now();
    for (int k = 0; k < Impl::kLists; ++k) impl_->lists[k].close(k);

    // 1. Time.
    ++frames_;
    float dt = realDt * timeScale_;
    delta_ = std::isfinite(dt) && dt > 0 ? dt : 0;
    hookDelta_ = delta_;
    gameTime_ += delta_;

    // 2. Calls handed over by other threads; those posted meanwhile wait for the next frame.
    if (anyPosted_.load(std::memory_order_acquire)) {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard lock(postedMutex_);
            calls.swap(posted_);
            anyPosted_.store(false, std::memory_order_relaxed);
        }
        for (auto& c : calls)
            if (c) c();
    }
    lap(Phase::Posted);

    // 3. First-frame hooks, also of components made by other first-frame hooks.
    {
        auto& list = impl_->unstarted;
        bool waiting = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (c->started_) continue;
            Object& o = *c->object_;
            if (!o.created_ || !hooksRun(c) || !c->created_) {
                waiting = true;
                continue;
            }
            c->started_ = true;
            c->onStart();
        }
        if (waiting)
            std::erase_if(list, [](const Component* c) { return c->started_; });
        else
            list.clear();
    }
    lap(Phase::Start);

    // 4. Physics at its fixed step; none while time stands still.
    if (timeScale_ > 0 && delta_ > 0) {
        physicsClock_ += delta_;
        while (physicsClock_ + kStepSlack >= Physics::kStep) {
            physicsClock_ -= Physics::kStep;
            hookDelta_ = Physics::kStep;
            auto& list = impl_->lists[Impl::kPhysicsStep].items;
            for (std::size_t i = 0, n = list.size(); i < n; ++i) {
                Component* c = list[i];
                if (c && c->started_ && hooksRun(c)) c->onPhysicsStep();
            }
            lap(Phase::PhysicsHooks);
            physics_->step(Physics::kStep);  // laps its own phases
            hookDelta_ = delta_;
        }
        if (physicsClock_ < 0) physicsClock_ = 0;
    }

    // 5. Updates. Components added during the loop have not started and are skipped.
    {
        auto& list = impl_->lists[Impl::kUpdate].items;
        for (std::size_t i = 0, n = list.size(); i < n; ++i) {
            prefetchAhead(list, i, n);
            Component* c = list[i];
            if (c && c->started_ && hooksRun(c)) c->onUpdate();
        }
    }
    lap(Phase::Update);

    // 6. Sequences and scheduled calls.
    scheduler_->run(gameTime_, frames_, delta_ > 0);
    lap(Phase::Sequences);

    // 7. After-updates hooks.
    {
        auto& list = impl_->lists[Impl::kLateUpdate].items;
        for (std::size_t i = 0, n = list.size(); i < n; ++i) {
            prefetchAhead(list, i, n);
            Component* c = list[i];
            if (c && c->started_ && hooksRun(c)) c->onLateUpdate();
        }
    }
    lap(Phase::LateUpdate);

    // 8. Draw.
    if (drawer_) {
        drawer_(*this);
        lap(Phase::Draw);
    }

    // 9. End of frame: timed removals that came due join the marked ones, then removal, then a scene load.
    {
        auto& timed = impl_->timedRemovals;
        // In place, in order: markRemoving adds nothing to this list.
        std::erase_if(timed, [this](Impl::TimedRemoval& t) {
            Object* o = t.object.get();
            if (!o) return true;
            if (t.due > gameTime_ + Scheduler::kEpsilon) return false;
            impl_->markRemoving(*o);
            return true;
        });
        flushRemovals();
    }
    lap(Phase::Removal);
    if (!pendingScene_.empty()) {  // timed as a scene load by loadParsed
        std::string name;
        name.swap(pendingScene_);
        loadSceneNow(name);
    }
    store_->commit();
    if (endOfFrame_) endOfFrame_(*this);
    input_->endFrame();
    lap(Phase::EndOfFrame);
}

}  // namespace sidearm
