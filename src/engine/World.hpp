#pragma once
// The engine: owns every object of the active scene, runs the frame loop in the documented order,
// and provides the services components reach through Host.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/Component.hpp"
#include "host/Host.hpp"
#include "host/Log.hpp"
#include "host/Object.hpp"
#include "host/Random.hpp"
#include "host/UIRect.hpp"

namespace sidearm {

class AudioOut;
class ComponentRegistry;
class InputState;
class PhysicsWorld;
class Scheduler;
class SceneLoader;
class Store;
class Ads;
class Component;
class Camera;

/// What a World is made with; everything not given gets a headless default.
struct WorldConfig {
    std::string contentDir;     ///< folder with scenes/ and templates/; default: the running program's (ContentFolder)
    std::uint64_t seed = 1;     ///< random seed
    Store* store = nullptr;     ///< default: an in-memory store
    Ads* ads = nullptr;         ///< default: a simulated service that never loads
    AudioOut* audio = nullptr;  ///< default: a recorder
    /// Fills the registry with the kinds scene files, buttons and the dump may name; the game's list
    /// is registerAllComponents (src/app). Default: no kinds, for Worlds built by hand.
    std::function<void(ComponentRegistry&)> registerComponents{};
};

/// The engine. One per process in the game; tests make as many as they like.
class World final : public Host {
public:
    explicit World(WorldConfig config = {});
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Host ----
    double gameTime() const override { return gameTime_; }
    double levelTime() const override { return gameTime_ - levelStart_; }
    float timeScale() const override { return timeScale_; }
    void setTimeScale(float s) override { timeScale_ = s; }
    long frameCount() const override { return frames_; }
    bool loadScene(std::string_view name) override;
    bool loadScene(int index) override;
    const std::string& activeSceneName() const override { return sceneName_; }
    const std::vector<std::string>& sceneList() const override;
    Object* findByTag(std::string_view tag) const override;
    std::vector<Object*> findAllByTag(std::string_view tag) const override;
    Object* findByName(std::string_view name) const override;
    Object& createObject(std::string name, Object* parent = nullptr) override;
    Object* spawn(const TemplateRef& t, Vec3 position, Quat rotation) override;
    void remove(Object& o, float delay = 0) override;
    Store& store() override { return *store_; }
    Log& log() override { return log_; }
    Random& random() override { return random_; }
    Input& input() override;
    Physics& physics() override;
    Camera* mainCamera() const override;
    Ads& ads() override { return *ads_; }
    void quit() override { quit_ = true; }

    // ---- Engine side ----
    /// Run one frame of realDt seconds (before the time scale), in the documented order.
    void frame(float realDt);
    /// Replace the active scene now with a scene of the list; false (logged) on a bad name or file.
    bool loadSceneNow(const std::string& name);
    /// Replace the active scene now with any scene file (tools and tests); false (logged) on errors.
    bool loadSceneFile(const std::string& path);
    /// Start an empty scene with this name (tests build their objects by hand).
    void startEmptyScene(const std::string& name);
    /// Run the creation hooks of every object made since the last call (tests that build by hand call it).
    void runPendingCreation();
    /// Hand a call to the game thread; it runs at step 2 of the next frame. Safe from any thread.
    void post(std::function<void()> call);
    /// Drawing, step 8 (the platform sets it when there is a window).
    void setDrawer(std::function<void(World&)> d) { drawer_ = std::move(d); }
    /// The UI canvas the screen gives, which rectangles without a parent rectangle anchor to (the platform sets it).
    void setCanvas(const UIRect::Canvas& canvas) { canvas_ = canvas; }
    /// The UI canvas now: 1280x720 until a platform says otherwise.
    const UIRect::Canvas& canvas() const { return canvas_; }
    /// Called at the end of each frame after removals, loads and the commit (the menu's demo, tests).
    void setEndOfFrame(std::function<void(World&)> f) { endOfFrame_ = std::move(f); }

    /// Every live object at the scene's top, in order.
    const std::vector<Object*>& roots() const { return roots_; }
    /// Visit every live object, parents before children.
    void forEachObject(const std::function<void(Object&)>& fn) const;
    /// Visit every camera of a live object, shown or not, in the order added: what a change of the
    /// screen's size reaches, without a walk over every object of the scene.
    void forEachCamera(const std::function<void(Camera&)>& fn) const;
    /// Whether a component asked to quit.
    bool quitRequested() const { return quit_; }
    /// End the run as bad content: why goes to the log as one error line (the first only), and the run
    /// quits after this frame. The physics calls it for a scene that asks more than a frame can do.
    void fail(const std::string& why);
    /// Whether the run failed; a run that did exits as bad content.
    bool failed() const { return failed_; }
    /// Whether a scene load waits for the end of the frame.
    bool loadPending() const { return !pendingScene_.empty(); }

    ComponentRegistry& registry() { return *registry_; }
    InputState& inputState() { return *input_; }
    PhysicsWorld& physicsWorld() { return *physics_; }
    Scheduler& scheduler() { return *scheduler_; }
    AudioOut& audio() { return *audio_; }
    SceneLoader& loader() { return *loader_; }
    const std::string& contentDir() const { return config_.contentDir; }

    /// The parts of a frame the World times (docs/frame-loop.md): the frame loop's steps, and inside
    /// physics the bridge's sync, the Box2D step, the write-back and the contact reports.
    enum class Phase : std::uint8_t {
        Posted,
        Start,
        PhysicsHooks,
        PhysicsSync,
        PhysicsStep,
        WriteBack,
        Contacts,
        Update,
        Sequences,
        LateUpdate,
        Draw,
        Removal,
        SceneLoad,
        EndOfFrame,
        Present,
        Count
    };
    /// Seconds spent per phase since the World was made or resetPhaseTimes.
    using PhaseTimes = std::array<double, static_cast<std::size_t>(Phase::Count)>;
    /// The time spent so far in each phase.
    const PhaseTimes& phaseTimes() const { return phaseTimes_; }
    /// Start the timers from zero.
    void resetPhaseTimes() { phaseTimes_ = {}; }
    /// The phase's name as the profile prints it ("physics_step").
    static const char* phaseName(Phase p);
    /// The phase times as text, one line a phase (total, per frame, share), for --profile.
    std::string profileReport() const;
    /// Count one drawn frame's draw calls and texture switches, for the profile's figures a frame.
    void addDrawCalls(long calls, long textureSwitches) {
        ++drawnFrames_, drawCalls_ += calls, textureSwitches_ += textureSwitches;
    }
    /// Add time to a phase (the physics bridge times its own parts).
    void addPhaseTime(Phase p, double seconds) { phaseTimes_[static_cast<std::size_t>(p)] += seconds; }

    /// Time the phases from now on (or stop). Off unless asked for (--profile, the benchmarks): each
    /// timed phase reads the clock once, which a small frame would feel.
    void setPhaseTiming(bool on) {
        timing_ = on;
        lap_ = std::chrono::steady_clock::now();
    }
    /// Whether the phases are being timed.
    bool phaseTiming() const { return timing_; }

    /// End the current phase of the frame: the time since the last lap goes to p.
    void lap(Phase p) {
        if (!timing_) return;
        auto now = std::chrono::steady_clock::now();
        addPhaseTime(p, std::chrono::duration<double>(now - lap_).count());
        lap_ = now;
    }

    /// Times the scope it lives in into one phase, outside the laps (scene loads, which may run inside
    /// another phase).
    class PhaseTimer {
    public:
        PhaseTimer(World& w, Phase p) : w_(w), p_(p), on_(w.timing_) {
            if (on_) start_ = std::chrono::steady_clock::now();
        }
        ~PhaseTimer() {
            if (!on_ || !w_.timing_) return;
            auto now = std::chrono::steady_clock::now();
            w_.addPhaseTime(p_, std::chrono::duration<double>(now - start_).count());
            w_.lap_ += now - start_;  // the phase it ran inside does not count it
        }
        PhaseTimer(const PhaseTimer&) = delete;
        PhaseTimer& operator=(const PhaseTimer&) = delete;

    private:
        World& w_;
        Phase p_;
        bool on_;
        std::chrono::steady_clock::time_point start_{};
    };

    /// Whether objects made now wait for runPendingCreation (a scene is being built).
    bool building() const { return building_; }

private:
    friend class Object;
    friend class SceneLoader;
    friend Handle detail::handleOf(const Component* c);

    // For the loader: a live object under parent, its creation hooks left for the end of the build.
    Object& makeObject(std::string name, Object* parent);
    // Notices from Object.
    void componentAdded(Object& o, Component& c);
    void objectShown(Object& o);
    void objectHidden(Object& o);
    static void eraseFromBack(std::vector<Object*>& list, const Object* o);
    // Creation hooks for objects (and components added to them) that are live, shown and not yet created:
    // every object is marked created first, then onCreate runs in order.
    void runCreation(const std::vector<Object*>& objects);
    // Remove every object marked for removal, with its children; repeats while onRemove marks more.
    void flushRemovals(bool hooks = true);
    // Tear down the whole scene (scene loads; the destructor without hooks).
    void clearScene(bool hooks = true);
    bool loadParsed(const std::string& path, const std::string& name);
    static Object* ownerOf(const Component* c) { return c ? c->object_ : nullptr; }
    // Whether a component's per-frame hooks run now: enabled, on a shown object under shown parents.
    static bool hooksRun(const Component* c) { return c->enabled_ && c->object_->active_; }
    static void prefetchAhead(const std::vector<Component*>& list, std::size_t i, std::size_t n);
    mutable std::vector<Object*> walkScratch_;  // forEachObject's list, kept to spare an allocation per call
    mutable bool walking_ = false;

    // ... the implementation owns the rest; see World.cpp
    struct Impl;
    WorldConfig config_;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<ComponentRegistry> registry_;
    std::unique_ptr<InputState> input_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<Store> ownedStore_;
    std::unique_ptr<Ads> ownedAds_;
    std::unique_ptr<AudioOut> ownedAudio_;
    Store* store_ = nullptr;
    Ads* ads_ = nullptr;
    AudioOut* audio_ = nullptr;
    Log log_;
    Random random_;
    std::vector<Object*> roots_;
    std::string sceneName_;
    std::string pendingScene_;
    std::function<void(World&)> drawer_;
    std::function<void(World&)> endOfFrame_;
    double gameTime_ = 0, levelStart_ = 0;
    UIRect::Canvas canvas_;
    float timeScale_ = 1;
    float delta_ = 0;
    bool inFrame_ = false;  // re-entering the frame is a programmer error
    long frames_ = 0;
    bool quit_ = false;
    bool failed_ = false;
    bool spawnRefusalSaid_ = false;  // a spawn past the physics caps was refused in this scene
    bool building_ = false;
    double physicsClock_ = 0;  // game time not yet stepped by physics
    PhaseTimes phaseTimes_{};
    long drawnFrames_ = 0, drawCalls_ = 0, textureSwitches_ = 0;
    std::chrono::steady_clock::time_point lap_{};
    bool timing_ = false;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::atomic<bool> anyPosted_{false};  // posted_ may hold calls: most frames need not take the lock
};

}  // namespace sidearm
