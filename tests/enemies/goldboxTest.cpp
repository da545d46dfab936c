// The gold box: opening on the player's touch, its one reward, and the way it becomes passable.
#include <gtest/gtest.h>

#include "enemies/goldbox.hpp"
#include "host/Animator.hpp"
#include "host/BoxCollider.hpp"
#include "host/ParticleEffect.hpp"
#include "player/LevelRig.hpp"

namespace sidearm {
namespace {

using testing::LevelRig;

// Tests the gold box by calling its collision hook directly, so no physics contact has to be
// arranged, then steps frames and reads the stored coins, the animator's flag and the collider.
// BoxRig adds the box's parts to the level, hands it the hidden sparkle, then starts the world and
// runs one frame, so a test begins with a box past its first frame. A frame is a sixtieth of a
// second.
struct BoxRig : LevelRig {
    Object* boxObject = nullptr;
    Object* sparkle = nullptr;
    BoxCollider* solid = nullptr;
    goldbox* box = nullptr;
    BoxRig() {
        boxObject = &tagged("GoldBox", "goldbox");
        solid = &boxObject->add<BoxCollider>();
        boxObject->add<Animator>();
        sparkle = &world.createObject("Sparkle", boxObject);
        sparkle->add<ParticleEffect>().playOnStart = true;
        sparkle->setShown(false);
        box = &boxObject->add<goldbox>();
        box->ps = sparkle;
        start();
        frames(1);
    }
    int coins() { return world.store().read("cointp"); }
    bool open() const { return boxObject->get<Animator>()->getBool("open"); }
};

TEST(goldbox, ThePlayersTouchPaysFiftyAtOnceAndLeavesItPassableAfterThreeTenths) {
    BoxRig rig;
    // Reads false once the object is removed, which the rig's plain pointer cannot show.
    Ref<Object> sparkle(rig.sparkle);
    rig.box->onCollisionEnter(rig.tagged("Crate", "Ground"));
    EXPECT_FALSE(rig.open());
    EXPECT_EQ(rig.coins(), 0);

    rig.box->onCollisionEnter(*rig.playerObject);
    EXPECT_TRUE(rig.open());
    EXPECT_TRUE(rig.sparkle->shown());
    EXPECT_EQ(rig.coins(), 50);
    rig.frames(17);  // 0.28 s
    EXPECT_TRUE(rig.solid->enabled());
    rig.frames(2);
    EXPECT_FALSE(rig.solid->enabled());
    EXPECT_FALSE(sparkle);
    EXPECT_TRUE(rig.open());
    EXPECT_NE(rig.world.findByName("GoldBox"), nullptr);  // the open box stays
}

TEST(goldbox, ASecondTouchWhileItOpensPaysNothingMore) {
    BoxRig rig;
    rig.box->onCollisionEnter(*rig.playerObject);
    rig.frames(6);
    rig.box->onCollisionEnter(*rig.playerObject);
    rig.frames(30);
    // 36 frames (0.6 s) after the first touch the collider is off, but the direct call still
    // reaches the box.
    rig.box->onCollisionEnter(*rig.playerObject);
    EXPECT_EQ(rig.coins(), 50);
}

TEST(goldbox, PauseHoldsTheOpeningButTheCoinsAreAlreadyPaid) {
    BoxRig rig;
    rig.world.setTimeScale(0);
    rig.box->onCollisionEnter(*rig.playerObject);
    rig.frames(100);
    EXPECT_EQ(rig.coins(), 50);
    EXPECT_TRUE(rig.solid->enabled());
    rig.world.setTimeScale(1);
    // 19 frames are 0.317 s, just past the 0.3 s wait: the paused frames counted for nothing.
    rig.frames(19);
    EXPECT_FALSE(rig.solid->enabled());
}

TEST(goldbox, WithoutAGameMasterItPaysNothingAndStaysSolid) {
    BoxRig rig;
    // A new name is enough to hide the game master from the box. The 60 frames below then run well
    // past 0.3 s.
    rig.gmObject->setName("Elsewhere");
    rig.box->onCollisionEnter(*rig.playerObject);
    rig.frames(60);
    EXPECT_EQ(rig.coins(), 0);
    EXPECT_TRUE(rig.solid->enabled());
    EXPECT_TRUE(rig.sparkle->shown());
}

}  // namespace
}  // namespace sidearm
