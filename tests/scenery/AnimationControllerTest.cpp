/*
 * Runs an AnimationController through the opening scene frame by frame and compares visibility,
 * positions, the stored seen flag and recorded sounds with what its timeline should have done.
 * OpeningRig creates the objects, wires them into the controller and runs pending creation, so a
 * test begins just before the first frame. The timeline has two turning points: past 3 s the
 * fallen figure and the bomb appear, and past 5 s the enemy goes, the UI returns and the main
 * camera takes over.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AudioOut.hpp"
#include "engine/World.hpp"
#include "host/Animator.hpp"
#include "host/SoundChannel.hpp"
#include "host/Store.hpp"
#include "scenery/AnimationController.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// The opening as a level builds it: seven UI objects and one more, two cameras, the figure with its
// two death objects, blood, a bomb with its sound and the enemy.
struct OpeningRig {
    // Declared before world because config() hands its address to the World being constructed, and
    // so that it is destroyed after the World that uses it.
    RecordingAudio audio;
    World world{sidearm::test::gameConfig(config())};
    std::vector<Object*> ui;
    Object *figure, *alive, *fallen, *blood, *bomb, *enemy, *animCam, *mainCam;
    AnimationController* controller;

    WorldConfig config() {
        WorldConfig c;
        c.audio = &audio;
        return c;
    }
    // With anim false the controller gets a level that does not play the scene. Without blood and
    // bomb those two pointers stay null, which the controller has to accept.
    explicit OpeningRig(bool anim, bool withBloodAndBomb = true) {
        world.startEmptyScene("b1");
        for (int i = 0; i < 8; ++i) ui.push_back(&world.createObject("Ui" + std::to_string(i)));
        mainCam = &world.createObject("Main Camera");
        animCam = &world.createObject("Scene Camera");
        animCam->setShown(false);
        figure = &world.createObject("Figure");
        figure->add<Animator>();
        figure->transform().setPosition({20, 1, 0});
        alive = &world.createObject("Alive", figure);
        fallen = &world.createObject("Fallen", figure);
        fallen->setShown(false);
        enemy = &world.createObject("Enemy");
        enemy->transform().setPosition({30, 1, 0});
        blood = withBloodAndBomb ? &world.createObject("Blood") : nullptr;
        bomb = nullptr;
        if (withBloodAndBomb) {
            bomb = &world.createObject("Bomb");
            bomb->add<SoundChannel>().clip = SoundClip::Explosion;
            bomb->setShown(false);
        }
        Object& o = world.createObject("Opening");
        o.setTag("AnimationController");
        controller = &o.add<AnimationController>();
        // The fields are filled in before runPendingCreation, so the controller is fully wired by
        // the time it is created.
        controller->anim = anim;
        for (Object* u : ui) controller->ui.push_back(u);
        controller->ply = figure;
        controller->planim = figure->get<Animator>();
        controller->pldeath = {alive, fallen};
        controller->blood = blood;
        controller->bomb = bomb;
        controller->enemy = enemy;
        controller->animCam = animCam;
        controller->mainCam = mainCam;
        world.runPendingCreation();
    }
    // Counts starts only; a stop event for the same clip is left out.
    int bombSounds() const {
        return static_cast<int>(std::count_if(audio.events().begin(), audio.events().end(),
                                              [](auto& e) { return !e.stop && e.clip == "Explosion"; }));
    }
    // The default of 7 leaves out the eighth object, which the scene must not touch. n may not
    // exceed the size of ui.
    bool uiShown(int n = 7) const {
        return std::all_of(ui.begin(), ui.begin() + n, [](Object* u) { return u->shownSelf(); });
    }
    // Not the opposite of uiShown: with some objects shown and some hidden, both return false. The
    // timeline test therefore checks the two separately.
    bool uiHidden(int n = 7) const {
        return std::none_of(ui.begin(), ui.begin() + n, [](Object* u) { return u->shownSelf(); });
    }
};

TEST(AnimationController, TimelineChangesOnlyOnceTheTimerPassesThreeAndFiveSeconds) {
    OpeningRig rig(true);
    // The rig has already run pending creation, so the 4 expected at the end can only have been
    // read during the frames.
    rig.world.store().write("animint", 4);  // read, and acted on by nothing
    bool sawAftermath = false, sawOver = false;
    for (int i = 0; i < 7 * 60; ++i) {
        rig.world.frame(1.f / 60);
        // Taken from the controller after the frame, so the expected state follows its own clock
        // and not a sum kept by the test.
        const float t = rig.controller->timer;
        // Both limits are strict: at exactly 3 or 5 the earlier state still holds.
        const bool aftermath = t > 3, over = t > 5;
        ASSERT_EQ(rig.fallen->shownSelf(), aftermath) << "timer " << t;
        ASSERT_EQ(rig.alive->shownSelf(), !aftermath) << "timer " << t;
        ASSERT_EQ(rig.figure->get<Animator>()->getBool("death"), aftermath) << "timer " << t;
        ASSERT_EQ(rig.bomb->shownSelf(), aftermath) << "timer " << t;
        ASSERT_EQ(rig.blood->shownSelf(), !aftermath) << "timer " << t;
        // A lookup by name also skips hidden objects, so null means the enemy is either hidden or
        // removed.
        ASSERT_EQ(rig.world.findByName("Enemy") != nullptr, !over) << "timer " << t;
        ASSERT_EQ(rig.uiHidden(), !over) << "timer " << t;
        ASSERT_EQ(rig.uiShown(), over) << "timer " << t;
        ASSERT_TRUE(rig.ui[7]->shownSelf());  // only the first seven belong to the scene
        ASSERT_EQ(rig.animCam->shownSelf(), !over) << "timer " << t;
        ASSERT_EQ(rig.mainCam->shownSelf(), over) << "timer " << t;
        // Without these flags the loop would also pass if the timer never got as far as 3 or 5.
        sawAftermath = sawAftermath || aftermath;
        sawOver = sawOver || over;
    }
    EXPECT_TRUE(sawAftermath && sawOver);
    EXPECT_EQ(rig.bombSounds(), 1);
    EXPECT_EQ(rig.controller->animint, 4);
}

TEST(AnimationController, FiguresCoverTheirDistances) {
    OpeningRig rig(true);
    float enemyLeftmost = 30;
    while (rig.controller->timer <= 5) {
        enemyLeftmost = std::min(enemyLeftmost, rig.enemy->transform().position().x);
        // Saved before the frame, because the frame that carries the timer past 5 also takes the
        // enemy away.
        const float enemyX = rig.enemy->transform().position().x;
        rig.world.frame(1.f / 60);
        // True only in the last pass of the loop. The enemy has then gone from 30 to about 21 and
        // back to about 33.
        if (rig.controller->timer > 5) {
            // About 9 to the left, then about 12 back to the right before it went.
            EXPECT_NEAR(30 - enemyLeftmost, 9, 0.1f);
            EXPECT_NEAR(enemyX - enemyLeftmost, 12, 0.15f);
        }
    }
    // The figure walks left from 20 to about 9.2 and keeps its height.
    EXPECT_NEAR(20 - rig.figure->transform().position().x, 10.8f, 0.1f);
    EXPECT_FLOAT_EQ(rig.figure->transform().position().y, 1);
}

TEST(AnimationController, BombSoundComesThreeSecondsAfterTheFirstFrame) {
    OpeningRig rig(true);
    for (int i = 0; i < 170; ++i) rig.world.frame(1.f / 60);  // 2.83 s
    EXPECT_EQ(rig.bombSounds(), 0);
    for (int i = 0; i < 20; ++i) rig.world.frame(1.f / 60);  // 3.17 s
    EXPECT_EQ(rig.bombSounds(), 1);
}

TEST(AnimationController, LevelWithoutTheSceneHidesItsFiguresButRunsTheTimeline) {
    OpeningRig rig(false, false);
    rig.world.frame(1.f / 60);
    EXPECT_FALSE(rig.figure->shownSelf());
    EXPECT_FALSE(rig.enemy->shownSelf());
    EXPECT_TRUE(rig.uiShown());
    EXPECT_TRUE(rig.mainCam->shownSelf());
    for (int i = 0; i < 6 * 60; ++i) rig.world.frame(1.f / 60);
    // Fallen is a child of the figure hidden above, but shownSelf reports the object's own flag,
    // so the timeline's switch can still be seen.
    EXPECT_TRUE(rig.fallen->shownSelf());
    EXPECT_TRUE(rig.figure->get<Animator>()->getBool("death"));
    EXPECT_EQ(rig.world.findByName("Enemy"), nullptr);
    EXPECT_EQ(rig.bombSounds(), 0);
}

TEST(AnimationController, AfterFiveSecondsTheUiIsShownAgainEveryStep) {
    OpeningRig rig(true);
    for (int i = 0; i < 6 * 60; ++i) rig.world.frame(1.f / 60);
    rig.ui[2]->setShown(false);
    rig.mainCam->setShown(false);
    // A frame of 1/30 s is longer than a 0.02 s physics step, so at least one step runs in it. A
    // frame of 1/60 s could pass without one.
    rig.world.frame(1.f / 30);
    EXPECT_TRUE(rig.ui[2]->shownSelf());
    EXPECT_TRUE(rig.mainCam->shownSelf());
}

TEST(AnimationController, PausedGameStopsTimelineFiguresAndSound) {
    OpeningRig rig(true);
    rig.world.frame(1.f / 60);
    rig.world.setTimeScale(0);
    const float timer = rig.controller->timer;
    const Vec3 figure = rig.figure->transform().position();
    // Five seconds of frames would reach the 3 s mark if anything still counted unscaled time.
    for (int i = 0; i < 5 * 60; ++i) rig.world.frame(1.f / 60);
    EXPECT_EQ(rig.controller->timer, timer);
    EXPECT_EQ(rig.figure->transform().position(), figure);
    EXPECT_EQ(rig.bombSounds(), 0);
}

TEST(AnimationController, ShortListsAreTakenAsTheyAre) {
    OpeningRig rig(true);
    // Shortened after creation, so the timeline itself has to cope with lists of 3 and 1 entries
    // when it goes through them.
    rig.controller->ui.resize(3);
    rig.controller->pldeath.resize(1);
    for (int i = 0; i < 6 * 60; ++i) rig.world.frame(1.f / 60);
    EXPECT_FALSE(rig.alive->shownSelf());
    EXPECT_TRUE(rig.uiShown(3));
}

}  // namespace
}  // namespace sidearm

namespace sidearm {
namespace {

TEST(AnimationControllerSkip, ASkipEndsTheSceneAtOnceWithoutALateBangAndLaterStartsGoStraightIn) {
    // One skip comes before the bang at 3 s and one after it, while the scene is still running.
    for (float at : {1.f, 4.f}) {
        SCOPED_TRACE(at);
        OpeningRig rig(true);
        Object& skip = rig.world.createObject("Skip");
        rig.controller->skipButton = &skip;
        rig.world.runPendingCreation();
        while (rig.controller->timer < at) rig.world.frame(1.f / 60);
        EXPECT_TRUE(skip.shownSelf());
        // Watching, even for 4 s, does not mark the opening as seen; the skip does.
        EXPECT_EQ(rig.world.store().read("openingSeen"), 0);
        rig.controller->Skip();
        // No frame has run since Skip, so the whole end state must be set within that call.
        EXPECT_TRUE(rig.uiShown());
        EXPECT_TRUE(rig.mainCam->shownSelf());
        EXPECT_FALSE(rig.animCam->shownSelf());
        EXPECT_TRUE(rig.fallen->shownSelf());
        EXPECT_FALSE(skip.shownSelf());
        EXPECT_EQ(rig.world.store().read("openingSeen"), 1);
        // Long enough for a bang still waiting from before the skip to be heard: after a skip at 1
        // s it would have been due 2 s later.
        for (int i = 0; i < 5 * 60; ++i) rig.world.frame(1.f / 60);
        EXPECT_EQ(rig.world.findByName("Enemy"), nullptr);
        EXPECT_EQ(rig.bombSounds(), at < 3 ? 0 : 1);  // a bang already heard stays; none comes after a skip
    }

    // The same store on the next start: the scene is over before its first frame is drawn.
    OpeningRig again(true);
    // Each rig has a World of its own, so the flag is written by hand. It has to be there before
    // the first frame, when the controller decides whether to play the scene.
    again.world.store().write("openingSeen", 1);
    Object& skip = again.world.createObject("Skip");
    again.controller->skipButton = &skip;
    again.world.runPendingCreation();
    again.world.frame(1.f / 60);
    EXPECT_TRUE(again.uiShown());
    EXPECT_TRUE(again.mainCam->shownSelf());
    EXPECT_FALSE(again.animCam->shownSelf());
    EXPECT_FALSE(skip.shownSelf());
    EXPECT_TRUE(again.fallen->shownSelf());
    for (int i = 0; i < 5 * 60; ++i) again.world.frame(1.f / 60);
    // Ending the scene through the stored flag must not leave a bang waiting either.
    EXPECT_EQ(again.bombSounds(), 0);
}

}  // namespace
}  // namespace sidearm
