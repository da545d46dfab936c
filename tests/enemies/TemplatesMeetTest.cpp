// The game's own templates through real contacts under the game's collision matrix: the soldier's shot
// and a land mine's blast hurt an enemy soldier, a bomb falls through the ground onto the player, and an
// enemy's shot reaches the player.
#include <gtest/gtest.h>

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

TEST(TemplatesMeet, ABombFallsThroughTheGroundOntoThePlayerAndAnEnemyShotReachesIt) {
    Field f;
    f.playerObject->transform().setPosition({0, -3, 0});  // under the ground slab
    f.spawn("Bomb", {0, 4, 0});
    for (int i = 0; i < 120 && f.health() == 1000; ++i) f.frames(1);
    EXPECT_EQ(f.health(), 850);

    f.playerObject->transform().setPosition({5, 0.9f, 0});
    f.frames(2);
    Object& shot = f.spawn("EBullet", {3, 0.9f, 0});
    shot.get<Body>()->setVelocity({150, 0});
    f.frames(3);
    EXPECT_EQ(f.health(), 840);
}

}  // namespace
}  // namespace sidearm
