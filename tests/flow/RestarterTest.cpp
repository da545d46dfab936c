// The restart area sends the soldier back to scene position 1 of the list, and ignores everything else.
#include <gtest/gtest.h>

#include "engine/World.hpp"
#include "flow/Restarter.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// Three starting scenes show that the target is fixed by its place in the list and not counted
// from the scene being played.
TEST(Restarter, TheSoldierLoadsScenePositionOneFromAnyScene) {
    for (const char* from : {"b7", "b1", "Menu"}) {
        SCOPED_TRACE(from);
        World w{sidearm::test::gameConfig()};
        // Position 1 is indexed below, so a shorter list must stop the test here.
        ASSERT_GE(w.sceneList().size(), 2u);
        w.startEmptyScene(from);
        auto& area = w.createObject("Restart").add<Restarter>();
        Object& soldier = w.createObject("Player");
        soldier.setTag("Player");
        w.runPendingCreation();
        w.frame(0.02f);

        // The hook is called directly, without physics. It only requests the load; the scene
        // changes during the next frame.
        area.onTriggerEnter(soldier);
        EXPECT_TRUE(w.loadPending());
        w.frame(0.02f);
        EXPECT_EQ(w.activeSceneName(), w.sceneList()[1]);
    }
}

TEST(Restarter, OtherObjectsChangeNothing) {
    World w{sidearm::test::gameConfig()};
    w.startEmptyScene("b3");
    auto& area = w.createObject("Restart").add<Restarter>();
    // Lower-case "player" is here because the tag must match exactly, case included.
    for (const char* tag : {"Enemy", "bullet", "ebullet", "player", ""}) {
        Object& o = w.createObject("Other");
        o.setTag(tag);
        area.onTriggerEnter(o);
    }
    EXPECT_FALSE(w.loadPending());
    w.frame(0.02f);
    EXPECT_EQ(w.activeSceneName(), "b3");
}

}  // namespace
}  // namespace sidearm
