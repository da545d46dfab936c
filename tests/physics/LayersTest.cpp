// The collision matrix: its file, layer names in scene files, and who meets whom in the physics.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/CollisionMatrix.hpp"
#include "engine/SceneLoader.hpp"
#include "physics/PhysicsScene.hpp"

namespace sidearm::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the matrix at three levels: as text parsed through matrixOf, as names resolved while a
// World loads a scene, and as contact filters in a stepping physics world. kMatrix feeds the first
// and the last, while the scene-loading test points its World at the fixture directory.
// MatrixScene installs the matrix before a test creates its objects, and its on() puts them on
// layers by name, so the recorders' lists then show which pairs met.
const std::string kLayersDir = SIDEARM_FIXTURES_DIR "/layers";

// Enemies meet only the ground, bullets only the player; the rest meet all who will meet them.
const char* kMatrix = R"({"layers": ["Default", "Ground", "Player", "Enemy", "Bullet"],
                          "meets": {"Enemy": ["Ground"], "Bullet": ["Player"]}})";

// A failed parse is recorded with its message, yet a matrix still comes back: a fatal assertion
// cannot be used in a function that returns a value.
CollisionMatrix matrixOf(const char* text) {
    CollisionMatrix m;
    std::string error;
    EXPECT_TRUE(m.parse(text, "layers.json", error)) << error;
    return m;
}

TEST(Layers, BothSidesMustAgreeAndUnlistedLayersMeetAll) {
    CollisionMatrix m = matrixOf(kMatrix);
    // Indices follow the order of "layers" in kMatrix: Default 0, Ground 1, Player 2, Enemy 3,
    // Bullet 4.
    const int ground = m.layerOf("Ground"), player = m.layerOf("Player"), enemy = m.layerOf("Enemy"),
              bullet = m.layerOf("Bullet");
    EXPECT_EQ(m.layerOf("Default"), 0);
    EXPECT_EQ(bullet, 4);
    EXPECT_EQ(m.layerOf("ground"), -1);  // names are exact
    EXPECT_TRUE(m.meets(enemy, ground));
    EXPECT_TRUE(m.meets(ground, enemy));
    EXPECT_FALSE(m.meets(enemy, enemy));
    EXPECT_FALSE(m.meets(enemy, player));
    EXPECT_TRUE(m.meets(bullet, player));
    EXPECT_FALSE(m.meets(bullet, enemy));
    // Ground has no "meets" entry and would accept bullets, but Bullet lists only Player, and one
    // refusal is enough.
    EXPECT_FALSE(m.meets(bullet, ground));
    EXPECT_TRUE(m.meets(player, ground));
    EXPECT_TRUE(m.meets(0, 0));
    EXPECT_TRUE(m.meets(20, 2));                 // unnamed layer 20 shares the filter of layer 4...
    EXPECT_FALSE(m.meets(20, 3));                // ...the bullets'
    EXPECT_TRUE(CollisionMatrix{}.meets(3, 3));  // no file: all meet
}

// The whole message is compared, so rewording an error in parse means changing its case here too.
TEST(Layers, FaultyFilesNameTheFileAndTheKey) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[]", "layers.json: expected {\"layers\": [names], \"meets\": {name: [names]}}, got an array of 0"},
        {R"({"layer": []})", "layers.json: unknown key \"layer\""},
        {R"({"layers": ["A", "A"]})", "layers.json: \"layers\": \"A\" given twice"},
        {R"({"layers": ["A", 3]})", "layers.json: \"layers\": expected names, got 3"},
        {R"({"layers": ["0","1","2","3","4","5","6","7","8","9","10","11","12","13","14","15","16"]})",
         "layers.json: \"layers\": at most 16 layers, got 17"},
        {R"({"layers": ["A"], "meets": {"B": ["A"]}})", "layers.json: \"meets\": \"B\": unknown layer"},
        {R"({"layers": ["A"], "meets": {"A": ["B"]}})", "layers.json: \"meets\": \"A\": unknown layer text \"B\""},
        {R"({"layers": ["A"], "meets": {"A": "A"}})",
         "layers.json: \"meets\": \"A\": expected an array of layer names, got text \"A\""},
        {R"({"layers": ["A"], "meets": {"A": [], "A": []}})", "layers.json: \"meets\": \"A\" given twice"},
    };
    for (const Case& c : cases) {
        // A fresh matrix for each case, so the last check sees only what this failed parse left
        // behind.
        CollisionMatrix m;
        std::string error;
        EXPECT_FALSE(m.parse(c.text, "layers.json", error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(m.names().empty() && m.meets(1, 1)) << "a faulty file leaves the open matrix";
    }
}

TEST(Layers, SceneFilesNameLayersAndUnknownNamesAreRefused) {
    WorldConfig config;
    config.contentDir = kLayersDir;
    World w(config);
    ASSERT_TRUE(w.loadSceneFile(kLayersDir + "/scenes/Named.json"));
    EXPECT_EQ(w.findByName("Floor")->layer(), 1);
    EXPECT_EQ(w.findByName("Tile")->layer(), 1);  // numbers still work
    EXPECT_EQ(w.findByName("Guard")->layer(), 3);
    EXPECT_EQ(w.findByName("Plain")->layer(), 0);
    EXPECT_EQ(w.physics().layerNamed("Bullet"), 4);
    EXPECT_EQ(w.physics().layerNamed("Nope"), -1);

    std::string error;
    // The known name is "Enemy"; the plural matches nothing, so checkText returns null and the
    // error names the object, the key and the bad value.
    EXPECT_EQ(w.loader().checkText(R"({"objects": [{"name": "A", "layer": "Enemies"}]})", "t.json", error), nullptr);
    EXPECT_EQ(error, "t.json: object A: \"layer\": unknown layer \"Enemies\" (see layers.json)");
}

// The base constructor has already started the empty scene when the matrix is set. Names given to
// on() must be in kMatrix, since layerNamed answers -1 for others and on() passes the result
// straight to setLayer.
struct MatrixScene : PhysicsScene {
    MatrixScene() { physics().setMatrix(matrixOf(kMatrix)); }
    Object& on(Object& o, const char* layer) {
        o.setLayer(physics().layerNamed(layer));
        return o;
    }
};

// The resting heights tell the outcome. The ground's top is at 0.5 and each figure is 2 high, so
// standing on the ground puts its centre at 1.5; had High landed on Low, or OnPlayer on the
// player, it would rest near 3.5.
TEST(Layers, EnemiesStandOnGroundAndFallThroughEachOtherAndThePlayer) {
    MatrixScene s;
    Object& ground = s.on(s.object("Ground", 0, 0, "static"), "Ground");
    PhysicsScene::box(ground, 20, 1);
    Object& player = s.on(s.object("Player", 4, 1.5f), "Player");
    PhysicsScene::box(player, 1, 2);
    auto& playerRec = PhysicsScene::recorder(player);
    Object& low = s.on(s.object("Low", 0, 1.5f), "Enemy");
    PhysicsScene::box(low, 1, 2);
    Object& high = s.on(s.object("High", 0, 4), "Enemy");
    PhysicsScene::box(high, 1, 2);
    auto& highRec = PhysicsScene::recorder(high);
    Object& onPlayer = s.on(s.object("OnPlayer", 4, 4), "Enemy");
    PhysicsScene::box(onPlayer, 1, 2);
    s.run(100);
    EXPECT_THAT(highRec.collisions, ElementsAre("Ground"));
    EXPECT_NEAR(high.transform().position().y, 1.5f, 0.05f);
    EXPECT_NEAR(onPlayer.transform().position().y, 1.5f, 0.05f);
    EXPECT_THAT(playerRec.collisions, ElementsAre("Ground"));
}

TEST(Layers, BulletTriggersReportOnlyThePlayerAndFollowALayerChange) {
    MatrixScene s;
    // The bullet is the one dynamic body here, because Box2D makes no contacts between static and
    // kinematic ones; without gravity it stays over its targets.
    Object& bullet = s.on(s.object("Bullet", 0, 0), "Bullet");
    bullet.get<Body>()->gravityScale = 0;
    PhysicsScene::circle(bullet, 3, true);
    auto& bulletRec = PhysicsScene::recorder(bullet);
    for (const char* layer : {"Default", "Ground", "Enemy", "Bullet"}) {
        // Each object carries its layer's name, so a wrong entry in the recorder shows which layer
        // leaked through.
        Object& o = s.on(s.object(layer, 1, 0, "static"), layer);
        PhysicsScene::box(o, 1, 1);
    }
    Object& player = s.on(s.object("Player", -1, 0, "kinematic"), "Player");
    PhysicsScene::box(player, 1, 1);
    s.run(3);
    EXPECT_THAT(bulletRec.enters, ElementsAre("Player"));
    EXPECT_TRUE(s.physics().overlapCircle({1, 0}, 0.1f, 1u << 3));  // queries go by layer bits, not the matrix

    bulletRec.enters.clear();
    // Nothing moves, yet the new layer must start a contact with a box already inside the circle.
    // The player's overlap goes on and gives no second enter.
    s.w.findByName("Enemy")->setLayer(s.physics().layerNamed("Player"));
    s.run(2);
    EXPECT_THAT(bulletRec.enters, ElementsAre("Enemy"));
    // The reverse change must end a running contact: after one step only the box now on the Player
    // layer still reports a stay.
    player.setLayer(s.physics().layerNamed("Enemy"));
    bulletRec.stays.clear();
    s.run(1);
    EXPECT_THAT(bulletRec.stays, ElementsAre("Enemy"));
    EXPECT_THAT(bulletRec.collisions, IsEmpty());
}

}  // namespace
}  // namespace sidearm::testing
