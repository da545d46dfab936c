// The World: ownership of objects, creation and removal, scenes, and the services behind Host.
// The frame itself is in FrameLoop.cpp.
#include "engine/World.hpp"

#include <algorithm>

#include "engine/AudioOut.hpp"
#include "engine/CollisionMatrix.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/ContentFolder.hpp"
#include "engine/InputState.hpp"
#include "engine/MemoryStore.hpp"
#include "engine/PhysicsWorld.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Scheduler.hpp"
#include "engine/SimulatedAds.hpp"
#include "engine/WorldImpl.hpp"
#include "host/Body.hpp"
#include "host/Camera.hpp"
#include "host/Collider.hpp"
#include "host/Component.hpp"
#include "host/Log.hpp"
#include "host/Physics.hpp"
#include "host/Store.hpp"

namespace sidearm {

namespace detail {
Handle handleOf(const Component* c) {
    Object* o = World::ownerOf(c);
    return o ? o->handle() : Handle{};
}
}  // namespace detail

World::World(WorldConfig config) : config_(std::move(config)), impl_(std::make_unique<Impl>()) {
    if (config_.contentDir.empty()) config_.contentDir = ContentFolder::ofRunningProgram();
    random_.seed(config_.seed);
    registry_ = std::make_unique<ComponentRegistry>();
    if (config_.registerComponents) config_.registerComponents(*registry_);
    input_ = std::make_unique<InputState>();
    physics_ = std::make_unique<PhysicsWorld>(*this);
    scheduler_ = std::make_unique<Scheduler>();
    loader_ = std::make_unique<SceneLoader>(*this);
    {
        std::string error;
        physics_->setMatrix(loader_->layers(error));
        if (!error.empty()) log_.error(error);  // and every scene check fails with it
    }
    if (config_.store) {
        store_ = config_.store;
    } else {
        ownedStore_ = std::make_unique<MemoryStore>();
        store_ = ownedStore_.get();
    }
    if (config_.ads) {
        ads_ = config_.ads;
    } else {
        // Its clock is driven and nothing drives it, so nothing loads: a World run on its own repeats
        // exactly, whatever the speed of the machine.
        auto sim = std::make_unique<SimulatedAds>(SimulatedAdsOptions{.drivenClock = true});
        sim->setPoster([this](std::function<void()> f) { post(std::move(f)); });
        ads_ = sim.get();
        ownedAds_ = std::move(sim);
    }
    if (config_.audio) {
        audio_ = config_.audio;
    } else {
        ownedAudio_ = std::make_unique<RecordingAudio>();
        audio_ = ownedAudio_.get();
    }
}

World::~World() {
    // Our own service must stop posting before the World goes; a given one is the caller's.
    if (ownedAds_) static_cast<SimulatedAds&>(*ownedAds_).setPoster({});
    // Going away is no removal: no onRemove hooks, which could reach state their owners already freed.
    clearScene(false);
    scheduler_->clear();
    store_->commit();
}

// ---- Time ----

// ---- Scenes ----

const std::vector<std::string>& World::sceneList() const { return loader_->sceneList(); }

bool World::loadScene(std::string_view name) {
    const auto& list = sceneList();
    if (std::find(list.begin(), list.end(), name) == list.end()) {
        log_.error("unknown scene " + Log::printable(name));
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

bool World::loadScene(int index) {
    const auto& list = sceneList();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        log_.error("unknown scene index " + std::to_string(index));
        return false;
    }
    pendingScene_ = list[static_cast<std::size_t>(index)];
    return true;
}

bool World::loadSceneNow(const std::string& name) {
    const auto& list = sceneList();
    std::string path = std::find(list.begin(), list.end(), name) == list.end() ? "" : loader_->scenePath(name);
    if (path.empty()) {
        log_.error("unknown scene " + Log::printable(name));
        return false;
    }
    return loadParsed(path, name);
}

bool World::loadSceneFile(const std::string& path) {
    std::string stem = path;
    if (auto slash = stem.find_last_of('/'); slash != std::string::npos) stem.erase(0, slash + 1);
    if (auto dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem.erase(dot);
    return loadParsed(path, stem);
}

bool World::loadParsed(const std::string& path, const std::string& name) {
    PhaseTimer timer(*this, Phase::SceneLoad);
    store_->commit();
    std::string error;
    // Check before tearing anything down: a faulty file leaves the old scene running.
    auto parsed = loader_->check(path, error);
    if (!parsed) {
        log_.error(error);
        return false;
    }
    clearScene();
    building_ = true;
    loader_->build(*parsed);
    physics_->setGravity(SceneLoader::gravityOf(*parsed));
    sceneName_ = name;
    levelStart_ = gameTime_;
    runPendingCreation();
    return true;
}

void World::fail(const std::string& why) {
    if (!failed_) log_.error(why);
    failed_ = true;
    quit_ = true;
}

void World::startEmptyScene(const std::string& name) {
    clearScene();
    sceneName_ = name;
    levelStart_ = gameTime_;
    building_ = true;
}

void World::runPendingCreation() {
    building_ = false;
    std::vector<Object*> pending;
    pending.swap(impl_->pendingCreation);
    runCreation(pending);
}

void World::clearScene(bool hooks) {
    pendingScene_.clear();
    spawnRefusalSaid_ = false;
    impl_->timedRemovals.clear();
    for (Object* o : roots_) impl_->markRemoving(*o);
    flushRemovals(hooks);
    impl_->pendingCreation.clear();
    physics_->reset();
    building_ = false;
}

// ---- Objects ----

Object& World::makeObject(std::string name, Object* parent) {
    Object& o = impl_->make(*this, std::move(name));
    o.live_ = true;
    o.parent_ = parent;
    o.transform_.parent_ = parent ? &parent->transform_ : nullptr;
    o.transform_.placeInWorld();
    o.active_ = parent ? parent->active_ : true;
    (parent ? parent->children_ : roots_).push_back(&o);
    if (parent && parent->removing_) o.removing_ = true;  // goes with the parent it was put under
    impl_->pendingCreation.push_back(&o);
    return o;
}

Object& World::createObject(std::string name, Object* parent) {
    Object& o = makeObject(std::move(name), parent);
    if (!building_) {
        impl_->pendingCreation.pop_back();
        runCreation({&o});
    }
    return o;
}

Object* World::spawn(const TemplateRef& t, Vec3 position, Quat rotation) {
    bool outer = building_;
    std::size_t from = impl_->pendingCreation.size();
    building_ = true;
    std::string error;
    Object* o = loader_->instantiate(t, position, rotation, error);
    building_ = outer;
    if (!o) {
        log_.error(error.empty() ? "unknown template " + t.name : error);
        return nullptr;
    }
    if (physics_->pastCaps()) {
        // The copy is made but never created nor built; it goes at the end of the frame.
        impl_->pendingCreation.resize(from);
        physics_->disregard(*o);
        impl_->markRemoving(*o);
        if (!spawnRefusalSaid_)
            log_.error("cannot spawn " + Log::printable(t.name) + ": the scene would hold more than the " +
                       std::to_string(physics_->bodyCap()) + " bodies or " + std::to_string(physics_->colliderCap()) +
                       " colliders one scene may hold; this and any later such spawn in the scene are refused");
        spawnRefusalSaid_ = true;
        return nullptr;
    }
    if (!outer) {
        // The whole copy gets its creation hooks at once, before spawn returns.
        std::vector<Object*> made(impl_->pendingCreation.begin() + static_cast<std::ptrdiff_t>(from),
                                  impl_->pendingCreation.end());
        impl_->pendingCreation.resize(from);
        runCreation(made);
    }
    return o;
}

void World::remove(Object& o, float delay) {
    if (!o.live_) return;
    if (delay > 0) {
        impl_->timedRemovals.push_back({Ref<Object>(&o), gameTime_ + delay});
        return;
    }
    impl_->markRemoving(o);
}

void World::componentAdded(Object& o, Component& c) {
    // Each per-frame loop visits only the kinds that override its hook.
    for (int k = 0; k < Impl::kLists; ++k)
        if (c.hooks_ & Impl::kListHook[k]) impl_->lists[k].add(c, k);
    if (c.hooks_) impl_->unstarted.push_back(&c);
    const std::uint8_t roles = c.roles();
    if (roles & detail::kRoleCamera) impl_->cameras.push_back(static_cast<Camera*>(&c));
    if (roles & (detail::kRoleBody | detail::kRoleCollider)) {
        c.physical_ = true;
        ++o.physicsParts_;
        physics_->componentAdded(o, c);
    }
    if (!o.live_) return;
    if (building_) {
        impl_->pendingCreation.push_back(&o);
    } else if (o.created_ && o.shown()) {
        c.created_ = true;
        c.onCreate();
    }
}

void World::objectHidden(Object& o) { physics_->objectHidden(o); }

void World::objectShown(Object& o) {
    physics_->objectShown(o);
    if (building_ || !o.shown()) return;
    std::vector<Object*> subtree;
    impl_->collect(o, subtree);
    runCreation(subtree);
}

void World::runCreation(const std::vector<Object*>& objects) {
    std::vector<Object*> ready;
    ready.reserve(objects.size());
    for (Object* o : objects) {
        // The lists handed here hold no freed object (removal takes the dead out of pendingCreation).
        if (!impl_->owns(*o) || !o->live_ || !o->shown()) continue;
        o->created_ = true;
        if (o->visited_) continue;  // an object may be listed twice (made, then shown)
        o->visited_ = true;
        ready.push_back(o);
    }
    for (Object* o : ready) o->visited_ = false;
    for (Object* o : ready) {
        // onCreate may add components or delete nothing (removal waits), so index and recheck.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->created_) continue;
            c->created_ = true;
            c->onCreate();
        }
    }
}

void World::flushRemovals(bool hooks) {
    // onRemove may remove more objects; a few passes settle any sane chain.
    for (int pass = 0; pass < 16 && !impl_->marked.empty(); ++pass) {
        std::vector<Ref<Object>> marked;
        marked.swap(impl_->marked);
        // In scene order for the hooks; a child marked with its parent is visited once.
        std::vector<Object*> ordered;
        for (auto& r : marked)
            if (Object* o = r.get()) impl_->collect(*o, ordered);
        // visited_ marks the objects of this pass (a child marked with its parent comes twice).
        std::vector<Object*> seen;
        for (Object* o : ordered) {
            if (o->visited_) continue;
            o->visited_ = true;
            seen.push_back(o);
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (hooks && c->created_) c->onRemove();
            }
        }
        // Children put under a dying object during onRemove go with it.
        std::vector<Object*> all;
        for (Object* o : seen)
            if (!o->parent_ || !o->parent_->visited_) impl_->collect(*o, all);
        for (Object* o : seen) o->visited_ = false;
        for (Object* o : all) {
            physics_->objectRemoved(*o);
            o->live_ = false;
        }
        scheduler_->cancelObjects(all);
        // Out of their parents' lists. Looked for from the back, where the recently spawned (the
        // short-lived) are. The roots going are taken out in one pass over the roots from the last
        // of them to the end: a scene of thousands that loses a handful of shots a frame reads only
        // its newest roots, and a scene going is one pass over them all.
        std::size_t rootsGoing = 0;
        for (Object* o : all) {
            if (o->parent_ && o->parent_->live_) {
                eraseFromBack(o->parent_->children_, o);
            } else if (!o->parent_) {
                ++rootsGoing;
                o->visited_ = true;
            }
        }
        if (rootsGoing > 0) {
            std::size_t from = roots_.size();
            for (std::size_t found = 0; found < rootsGoing && from > 0;)
                if (roots_[--from]->visited_) ++found;
            const auto going = [](Object* o) {
                if (!o->visited_) return false;
                o->visited_ = false;
                return true;
            };
            roots_.erase(std::remove_if(roots_.begin() + static_cast<std::ptrdiff_t>(from), roots_.end(), going), roots_.end());
        }
        impl_->forget(all);
        for (Object* o : all) impl_->disown(*o);
    }
}

void World::eraseFromBack(std::vector<Object*>& list, const Object* o) {
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i] == o) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void World::forEachObject(const std::function<void(Object&)>& fn) const {
    // The list is taken first, so fn may make or remove objects; a nested call gets its own list.
    std::vector<Object*> local;
    bool outer = !walking_;
    std::vector<Object*>& all = outer ? walkScratch_ : local;
    all.clear();
    for (Object* r : roots_) impl_->collect(*r, all);
    walking_ = true;
    for (std::size_t i = 0; i < all.size(); ++i) fn(*all[i]);
    if (outer) walking_ = false;
}

Object* World::findByTag(std::string_view tag) const {
    Object* found = nullptr;
    impl_->walkShown(roots_, [&](Object& o) {
        if (o.tag() == tag) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<Object*> World::findAllByTag(std::string_view tag) const {
    std::vector<Object*> all;
    impl_->walkShown(roots_, [&](Object& o) {
        if (o.tag() == tag) all.push_back(&o);
        return true;
    });
    return all;
}

Object* World::findByName(std::string_view name) const {
    Object* found = nullptr;
    impl_->walkShown(roots_, [&](Object& o) {
        if (o.name() == name) found = &o;
        return found == nullptr;
    });
    return found;
}

void World::forEachCamera(const std::function<void(Camera&)>& fn) const {
    const auto& cams = impl_->cameras;
    for (std::size_t i = 0; i < cams.size(); ++i)  // by index: fn may add a camera
        if (cams[i]->object().live_) fn(*cams[i]);
}

Camera* World::mainCamera() const {
    for (Camera* c : impl_->cameras)
        if (c->enabled() && c->object().live_ && c->object().shown()) return c;
    return nullptr;
}

Input& World::input() { return *input_; }
Physics& World::physics() { return *physics_; }

void World::post(std::function<void()> call) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(call));
    anyPosted_.store(true, std::memory_order_release);
}

}  // namespace sidearm
