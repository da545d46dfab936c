// The game's own templates through real contacts under the game's collision matrix: the soldier's shot
// and a land mine's blast hurt an enemy soldier, whose body stays on the ground while it dies and is
// gone once it falls out of the level; a bomb bursts on the ground or on the player, and an enemy's
// shot reaches the player.
#include <gtest/gtest.h>

#include <algorithm>

#include "enemies/EnemySolider.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "player/LevelRig.hpp"

namespace sidearm {
namespace {

using testing::LevelRig;

constexpr int kGround = 1, kPlayer = 2;  // layers of content/layers.json

struct Field : LevelRig {
    Field() {
        Object& ground = tagged("Ground", "Ground");
        ground.setLayer(kGround);
        ground.transform().setPosition({0, -0.5f, 0});
        ground.add<Body>().type = BodyType::Static;
        ground.add<BoxCollider>().size = {60, 1};
        playerObject->setLayer(kPlayer);
        playerObject->add<Body>().type = BodyType::Static;
        playerObject->add<BoxCollider>().size = {0.8f, 1.8f};
        start();
        frames(1);
        stats->maxHealth = 1000;  // room for a bomb's 150
        stats->setCurHealth(1000);
    }
    Object& spawn(const char* name, Vec3 at) { return *world.spawn({name}, at, Quat::identity()); }
    int coins() { return world.store().read("cointp"); }
};

TEST(TemplatesMeet, TheSoldiersShotHitsAnEnemyAndTheMinesBlastFinishesIt) {
    Field f;
    f.playerObject->transform().setPosition({9, 0.9f, 0});  // to the right, in notice range: it walks there
    Object& enemy = f.spawn("EnemySoldier", {0, 0.9f, 0});
    auto* soldier = enemy.get<EnemySolider>();
    soldier->ebullet = {};  // quiet, so only the hits below count
    f.frames(10);
    Ref<Object> enemyRef(&enemy);
    const float start = soldier->health;

    // The player faces left (yaw 0), so its shot flies toward -x, into the enemy.
    Ref<Object> shot(&f.spawn("Bullet", enemy.transform().position() + Vec3{2, 0, 0}));
    f.frames(6);
    EXPECT_EQ(soldier->health, start - 20);
    EXPECT_FALSE(shot);

    // A mine in its path: the enemy walks into it, sets it off and takes the blast.
    f.spawn("Mayin", enemy.transform().position() + Vec3{1.2f, 0, 0});
    for (int i = 0; i < 180 && soldier->health > 0; ++i) f.frames(1);
    EXPECT_EQ(soldier->health, start - 120);
    f.frames(70);
    EXPECT_FALSE(enemyRef);
    EXPECT_EQ(f.coins(), 200);  // enemyint 20 of the template
}

TEST(TemplatesMeet, ABombBurstsOnTheGroundItMissesOnAndAnEnemyShotReachesThePlayer) {
    Field f;
    f.playerObject->transform().setPosition({5, 0.9f, 0});
    Ref<Object> bomb(&f.spawn("Bomb", {0, 4, 0}));
    Object* blast = bomb->findChild("Explosion");
    for (int i = 0; i < 120 && !blast->shownSelf(); ++i) f.frames(1);
    EXPECT_TRUE(blast->shownSelf());
    EXPECT_GT(bomb->transform().position().y, -0.3f);  // on the ground's top, not sunk into it
    EXPECT_EQ(f.health(), 1000);
    f.frames(32);
    EXPECT_FALSE(bomb);

    f.spawn("Bomb", {5, 4, 0});  // onto the player
    for (int i = 0; i < 120 && f.health() == 1000; ++i) f.frames(1);
    EXPECT_EQ(f.health(), 850);

    Object& shot = f.spawn("EBullet", {3, 0.9f, 0});
    shot.get<Body>()->setVelocity({150, 0});
    f.frames(3);
    EXPECT_EQ(f.health(), 840);
}

TEST(TemplatesMeet, ADeadSoldierLiesWhereItFellUntilItIsGone) {
    Field f;
    f.playerObject->transform().setPosition({30, 0.9f, 0});  // out of its notice range
    Object& enemy = f.spawn("EnemySoldier", {0, 0.9f, 0});
    Ref<Object> enemyRef(&enemy);
    f.frames(30);  // settled on the ground
    const float standing = enemy.transform().position().y;
    enemy.get<EnemySolider>()->health = 0;
    float lowest = standing;
    for (int i = 0; i < 58; ++i) {
        f.frames(1);
        lowest = std::min(lowest, enemy.transform().position().y);
    }
    EXPECT_NEAR(lowest, standing, 0.1f);
    f.frames(4);
    EXPECT_FALSE(enemyRef);
}

TEST(TemplatesMeet, ASoldierThatFallsPastTheFallBoundaryIsGoneUnpaid) {
    Field f;
    f.playerObject->transform().setPosition({30, 0.9f, 0});
    f.player->fallBoundary = -20;
    Ref<Object> enemy(&f.spawn("EnemySoldier", {70, 0.9f, 0}));  // past the ground's end: it falls
    for (int i = 0; i < 240 && enemy; ++i) f.frames(1);
    EXPECT_FALSE(enemy);
    EXPECT_EQ(f.coins(), 0);
}

}  // namespace
}  // namespace sidearm
