// The general platformer figure: its ground test (never its own collider), the landing sound, Move and Flip,
// and the patrol that drives it across the menu.
#include <gtest/gtest.h>

#include <string>

#include "app/ComponentList.hpp"
#include "audio/AudioManager.hpp"
#include "engine/AudioOut.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/SceneLoader.hpp"
#include "host/Animator.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/Log.hpp"
#include "player/PlatformerCharacter2D.hpp"
#include "player/PlatformerPatrol.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

constexpr int kGroundLayer = 1;  // "Ground" and "Enemy" of content/layers.json, which meet
constexpr int kFigureLayer = 4;

struct FigureRig {
    test::TestWorld t;
    Object* figure;
    Object* graphics;
    Body* body;
    Animator* anim;
    PlatformerCharacter2D* pc;

    // A figure standing at (0, y) over a floor whose top is at 0; mask picks the layers that are ground.
    explicit FigureRig(float y, std::int32_t mask = (1 << kGroundLayer) | (1 << kFigureLayer)) {
        AudioManager::instance = nullptr;
        auto& am = t.object("Audio").add<AudioManager>();
        Sound land;
        land.name = "LandingFootsteps";
        land.clip = SoundClip::LandingFootsteps;
        am.soundList() = {land};

        Object& floor = t.object("Floor");
        floor.setLayer(kGroundLayer);
        floor.transform().setPosition({0, -0.5f, 0});
        floor.add<BoxCollider>().size = {20, 1};

        figure = &t.object("Figure");
        figure->setLayer(kFigureLayer);  // the figure's own layer counts as ground too: it must still not find itself
        figure->transform().setPosition({0, y, 0});
        body = &figure->add<Body>();
        figure->add<BoxCollider>().size = {0.8f, 1.6f};
        anim = &figure->add<Animator>();
        Object& feet = t.object("GroundCheck", figure);
        feet.transform().setLocalPosition({0, -0.8f, 0});
        t.object("CeilingCheck", figure).transform().setLocalPosition({0, 0.8f, 0});
        graphics = &t.object("Graphics", figure);
        pc = &figure->add<PlatformerCharacter2D>();
        pc->whatIsGround = mask;
        t.start();
        t.step();
    }
    int landings() {
        int n = 0;
        for (auto& e : t.audio().events())
            if (!e.stop && e.clip == "LandingFootsteps") ++n;
        return n;
    }
};

TEST(PlatformerCharacter2D, LandsOnceWithOneSoundAndNeverCountsItsOwnCollider) {
    FigureRig r(3);  // in the air: its own collider wraps the ground check, yet it is not grounded
    EXPECT_FALSE(r.pc->isGrounded());
    EXPECT_FALSE(r.anim->getBool("Ground"));
    bool sawFalling = false;
    int landedAt = -1;
    for (int i = 0; i < 120 && landedAt < 0; ++i) {
        r.t.step();
        sawFalling = sawFalling || r.anim->getFloat("vSpeed") < -1;
        if (r.pc->isGrounded()) landedAt = i;
        EXPECT_EQ(r.landings(), r.pc->isGrounded() ? 1 : 0);
    }
    ASSERT_GE(landedAt, 0);
    EXPECT_TRUE(sawFalling);
    EXPECT_TRUE(r.anim->getBool("Ground"));
    r.t.step(60);  // standing still plays nothing more
    EXPECT_EQ(r.landings(), 1);
}

TEST(PlatformerCharacter2D, AnEmptyGroundMaskNeverFindsGround) {
    FigureRig r(0.8f, 0);
    r.t.step(60);
    EXPECT_FALSE(r.pc->isGrounded());
    EXPECT_FALSE(r.anim->getBool("Ground"));
    EXPECT_EQ(r.landings(), 0);
}

TEST(PlatformerCharacter2D, MoveSetsSpeedCrouchesTurnsAndJumpsOnlyFromTheGround) {
    FigureRig r(0.8f);
    r.t.step(3);
    ASSERT_TRUE(r.pc->isGrounded());

    r.pc->Move(0.5f, false, false);
    EXPECT_FLOAT_EQ(r.body->velocity().x, 5);
    EXPECT_FLOAT_EQ(r.anim->getFloat("Speed"), 0.5f);
    EXPECT_TRUE(r.pc->facingRight);

    r.pc->Move(-0.5f, true, false);
    EXPECT_FLOAT_EQ(r.body->velocity().x, -1.8f);
    EXPECT_FLOAT_EQ(r.anim->getFloat("Speed"), 0.18f);
    EXPECT_TRUE(r.anim->getBool("Crouch"));
    EXPECT_FALSE(r.pc->facingRight);
    EXPECT_EQ(r.graphics->transform().localScale(), (Vec3{-1, 1, 1}));

    r.pc->Move(0, false, false);  // nothing over the head: stands up
    EXPECT_FALSE(r.anim->getBool("Crouch"));

    r.pc->Move(0, false, true);
    EXPECT_FALSE(r.anim->getBool("Ground"));
    r.t.step(20);
    EXPECT_GT(r.figure->transform().position().y, 0.9f);  // the force of one step lifted it
}

TEST(PlatformerCharacter2D, InTheAirWithoutAirControlOnlyCrouchChanges) {
    FigureRig r(6);
    r.body->setVelocity({0.25f, 0});
    r.pc->Move(1, true, true);
    EXPECT_TRUE(r.anim->getBool("Crouch"));
    EXPECT_FLOAT_EQ(r.body->velocity().x, 0.25f);
    EXPECT_EQ(r.anim->getFloat("Speed"), 0);
    EXPECT_TRUE(r.pc->facingRight);
    EXPECT_EQ(r.graphics->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST(PlatformerCharacter2D, MissingGraphicsAndAudioManagerAreReported) {
    test::TestWorld t;
    AudioManager::instance = nullptr;
    Object& f = t.object("Figure");
    auto& pc = f.add<PlatformerCharacter2D>();
    t.start();
    t.step();
    EXPECT_TRUE(t.log().has(LogLevel::Error, "Graphics not found!"));
    EXPECT_TRUE(t.log().has(LogLevel::Error, "No audiomanager found!"));
    pc.Move(1, false, true);  // no body, no graphics: still no crash
}

TEST(PlatformerPatrol, WalksBetweenItsBoundsAndHops) {
    FigureRig r(0.8f);
    auto& patrol = r.figure->add<PlatformerPatrol>();
    patrol.minX = -3;
    patrol.maxX = 3;
    patrol.pace = 0.3f;
    patrol.jumpInterval = 1;
    r.pc->jumpForce = 300;
    float lo = 0, hi = 0, top = 0;
    bool turnedLeft = false;
    for (int i = 0; i < 60 * 8; ++i) {
        r.t.step();
        const Vec3 p = r.figure->transform().position();
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
        top = std::max(top, p.y);
        turnedLeft = turnedLeft || !r.pc->facingRight;
    }
    EXPECT_GT(hi, 2.8f);
    EXPECT_LT(hi, 7);  // a hop at the bound carries it on a little: no steering in the air
    EXPECT_LT(lo, -2.8f);
    EXPECT_GT(lo, -7);
    EXPECT_TRUE(turnedLeft);
    EXPECT_GT(top, 1.3f);
}

TEST(PlatformerCharacter2D, AGroundMaskThatMatchesNoColliderOfTheSceneIsRefusedAtLoad) {
    ComponentRegistry registry;
    registerAllComponents(registry);
    SceneLoader loader(registry, SIDEARM_CONTENT_DIR);
    // A figure on the "Default" layer with a foot collider of its own, over a floor on "Ground" (layer 1).
    auto scene = [](int mask, const char* floorLayer) {
        return std::string(R"({"objects": [{"name": "Floor", "layer": ")") + floorLayer +
               R"(", "components": {"BoxCollider": {}}}, {"name": "Figure", "components": {"BoxCollider": {},
               "PlatformerCharacter2D": {"whatIsGround": )" +
               std::to_string(mask) + R"(}}, "children": [{"name": "Foot", "components": {"CircleCollider": {}}}]}]})";
    };
    const struct {
        int mask;
        const char* floorLayer;
        bool sound;
    } cases[] = {
        {2, "Ground", true},      // the floor's layer
        {3, "Ground", true},      // among others
        {1, "Ground", false},     // only the figure's own layer
        {0, "Ground", false},     // nothing at all
        {2, "Scenery", false},    // the floor is elsewhere
        {4096, "Scenery", true},  // layer 12
    };
    for (const auto& c : cases) {
        std::string error;
        const bool ok = loader.checkText(scene(c.mask, c.floorLayer), "f.json", error) != nullptr;
        EXPECT_EQ(ok, c.sound) << c.mask << " " << c.floorLayer << ": " << error;
        if (!c.sound) {
            EXPECT_EQ(error,
                      "f.json: object Figure: whatIsGround " + std::to_string(c.mask) +
                          " matches no collider of the scene but the figure's own (component PlatformerCharacter2D on Figure)");
        }
    }
}

}  // namespace
}  // namespace sidearm
