// Scene loads: asked for during a frame, done at its end; checked before the old scene goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PhysicsWorld.hpp"
#include "engine/Probe.hpp"
#include "host/Store.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using test::only;
using test::Probe;
using test::TestWorld;
using Lines = std::vector<std::string>;

// Probes built from a scene file have no journal of their own and fall back to the shared one, so
// it is set before any load. The destructor clears it first because j is destroyed before t: a
// hook run while the world closes then writes nowhere instead of into a dead vector.
struct Loaded {
    TestWorld t{"test", {.contentDir = test::fixtureContent()}};
    Lines j;
    Loaded() {
        t->registry().add<Probe>();
        Probe::shared = &j;
    }
    ~Loaded() { Probe::shared = nullptr; }
};

TEST(SceneLoad, LoadRunsCreationInFileOrderThenFirstFrameHooksBeforeTheFirstUpdate) {
    Loaded f;
    ASSERT_TRUE(f.t->loadSceneNow("One"));
    EXPECT_EQ(f.j, (Lines{"one-first:create", "one-kid:create", "one-second:create"}));
    EXPECT_EQ(f.t->activeSceneName(), "One");
    EXPECT_EQ(f.t->physics().gravity(), (Vec2{0, -10}));
    f.j.clear();
    f.t.step(1, 0.02f);
    // Only the first four lines are compared: all the start hooks come before the first physics
    // hook, whatever follows.
    EXPECT_EQ(Lines(f.j.begin(), f.j.begin() + 4),
              (Lines{"one-first:start", "one-kid:start", "one-second:start", "one-first:physics"}));
}

TEST(SceneLoad, AskedLoadHappensAtTheEndOfTheFrameReplacingEveryObjectAndKeepingTheTimeScale) {
    Loaded f;
    ASSERT_TRUE(f.t->loadSceneNow("One"));
    Ref<Object> old(f.t->findByName("Kid"));
    f.t.step(2);
    f.t->setTimeScale(0.25f);
    f.t->store().write("kept", 7);
    // True means only that the request was accepted. The old scene stays active until the end of
    // the next step.
    ASSERT_TRUE(f.t->loadScene("Two"));
    EXPECT_TRUE(f.t->loadPending());
    f.j.clear();
    f.t.step();
    // The old scene ran this whole frame, then went (with onRemove), then the new one was built.
    EXPECT_EQ(only(f.j, "update").size(), 3u);
    EXPECT_EQ(only(f.j, "remove"), (Lines{"one-first:remove", "one-kid:remove", "one-second:remove"}));
    // Creation is the last thing in the frame; the new object's start hook has to wait for the
    // following one.
    EXPECT_EQ(f.j.back(), "two-only:create");
    EXPECT_FALSE(old);
    EXPECT_EQ(f.t->roots().size(), 1u);
    EXPECT_EQ(f.t->findByTag("T")->name(), "Only");
    EXPECT_EQ(f.t->activeSceneName(), "Two");
    EXPECT_EQ(f.t->timeScale(), 0.25f);
    EXPECT_EQ(f.t->store().read("kept"), 7);
    EXPECT_GE(f.t.store().commits(), 1);
    // Level time starts again with the new scene, which has not run a frame yet, while the time
    // scale and the stored value carry over.
    EXPECT_EQ(f.t->levelTime(), 0);
    EXPECT_EQ(f.t->physics().gravity(), (Vec2{0, -20}));
}

TEST(SceneLoad, LoadByPositionInTheSceneList) {
    Loaded f;
    // Positions count from zero, so 1 is the second scene in the list.
    ASSERT_TRUE(f.t->loadScene(1));
    f.t.step();
    EXPECT_EQ(f.t->activeSceneName(), "Two");
}

TEST(SceneLoad, UnknownNamesAndPositionsAreRefusedAndLogged) {
    Loaded f;
    ASSERT_TRUE(f.t->loadSceneNow("One"));
    // Names must match a listed scene exactly: wrong case, a path to a real scene, an empty name
    // and the folder's own name are all refused.
    for (const char* name : {"three", "one", "../scenes/One", "", "scenes"}) {
        EXPECT_FALSE(f.t->loadScene(name)) << name;
        EXPECT_TRUE(f.t.log().has(LogLevel::Error, std::string("unknown scene ") + name)) << name;
    }
    EXPECT_FALSE(f.t->loadScene(3));
    EXPECT_FALSE(f.t->loadScene(-1));
    EXPECT_FALSE(f.t->loadSceneNow("Nope"));
    // A refused request must leave nothing waiting, so the step below keeps the old scene.
    EXPECT_FALSE(f.t->loadPending());
    f.t.step();
    EXPECT_EQ(f.t->activeSceneName(), "One");
}

TEST(SceneLoad, FaultyFileIsLoggedAndTheOldSceneStays) {
    Loaded f;
    ASSERT_TRUE(f.t->loadSceneNow("One"));
    Ref<Object> kid(f.t->findByName("Kid"));
    f.j.clear();
    // The name is listed, so the request is accepted; the fault shows only when the file is read
    // at the end of the frame. That must happen before any removal, or there would be no scene to
    // fall back on.
    ASSERT_TRUE(f.t->loadScene("Broken"));
    f.t.step();
    EXPECT_EQ(f.t.log().count(LogLevel::Error), 1);
    EXPECT_TRUE(kid);
    EXPECT_TRUE(only(f.j, "remove").empty());
    EXPECT_EQ(f.t->activeSceneName(), "One");
}

TEST(SceneLoad, SceneFileOutsideTheListTakesItsStemAsName) {
    Loaded f;
    ASSERT_TRUE(f.t->loadSceneFile(test::fixtureContent() + "/scenes/Two.json"));
    EXPECT_EQ(f.t->activeSceneName(), "Two");
    // A failed load returns false and leaves the name of the running scene unchanged.
    EXPECT_FALSE(f.t->loadSceneFile(test::fixtureContent() + "/scenes/Missing.json"));
    EXPECT_EQ(f.t->activeSceneName(), "Two");
}

// Commits go into the hook journal, so their places in the frame show.
class JournalStore final : public Store {
public:
    explicit JournalStore(Lines& j) : j_(j) {}
    std::int32_t read(std::string_view) override { return 0; }
    void write(std::string_view, std::int32_t) override {}
    // Only commits are recorded, because the test is about their order among the hooks; reads and
    // writes do nothing here.
    void commit() override { j_.push_back("store:commit"); }

private:
    Lines& j_;
};

TEST(SceneLoad, TheStoreCommitsAtEachFrameEndBeforeTheOldSceneGoesAndWhenTheWorldCloses) {
    Lines j;
    // The store and the journal are declared outside the world's block, so they are still alive
    // for the commit made as it closes.
    JournalStore store(j);
    Probe::shared = &j;
    {
        World w(sidearm::test::gameConfig({.contentDir = test::fixtureContent(), .store = &store}));
        w.registry().add<Probe>();
        ASSERT_TRUE(w.loadSceneNow("Two"));
        j.clear();
        w.frame(0.02f);
        // The start hook runs in this first frame only, which is why it is absent from the next
        // frame's list.
        EXPECT_EQ(j, (Lines{"two-only:start", "two-only:physics", "two-only:update", "two-only:late", "store:commit"}));

        // What the old scene wrote is made permanent before it is torn down; what its removal and the
        // new scene's creation write, by the end of the same frame.
        ASSERT_TRUE(w.loadScene("Two"));
        j.clear();
        w.frame(0.02f);
        // There are two commits when a scene is replaced: one before the old scene's onRemove and
        // one after the new scene's onCreate, so that writes made by either hook are not left
        // waiting for another frame.
        EXPECT_EQ(j, (Lines{"two-only:physics", "two-only:update", "two-only:late", "store:commit", "two-only:remove",
                            "two-only:create", "store:commit"}));
        j.clear();
    }
    EXPECT_EQ(j, (Lines{"store:commit"})) << "quitting commits without running hooks";
    // The pointer is static and j is about to go out of scope, so it is cleared for the tests that
    // follow.
    Probe::shared = nullptr;
}

}  // namespace
}  // namespace sidearm
