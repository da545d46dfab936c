// Frame time, the physics rate, the time scale, and calls handed over from other threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Probe.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using test::only;
using test::probe;
using test::Probe;
using test::TestWorld;

// One row is a run of frames, each frameTime long, at timeScale. The expected steps are the game
// time covered divided by the 0.02 s step: sixty frames of 1/60 at scale 2 cover 2 game seconds,
// so 100 steps.
struct Rate {
    float frameTime;
    int frames;
    float timeScale;
    int steps;
};

TEST(Time, PhysicsHooksRunAtFiftyStepsPerGameSecondWithTheStepAsFrameTime) {
    for (Rate r : {Rate{0.02f, 50, 1, 50}, Rate{1.0f / 60, 60, 1, 50}, Rate{1.0f / 30, 30, 1, 50}, Rate{1.0f / 60, 60, 2, 100},
                   Rate{1.0f / 60, 60, 0.5f, 25}, Rate{0.02f, 50, 0, 0}}) {
        TestWorld t;
        std::vector<std::string> j;
        Probe& p = probe(t.object("O"), j, "p");
        t.start();
        t->setTimeScale(r.timeScale);
        t.step(r.frames, r.frameTime);
        EXPECT_EQ(only(j, "physics").size(), static_cast<std::size_t>(r.steps))
            << "frame time " << r.frameTime << ", time scale " << r.timeScale;
        // At scale 0 no step is expected, so the probe has no physics delta to compare.
        if (r.steps > 0) {
            EXPECT_FLOAT_EQ(p.physicsDelta, 0.02f);
        }
        EXPECT_FLOAT_EQ(t->deltaTime(), r.frameTime * r.timeScale) << "outside physics: the scaled frame time";
    }
}

TEST(Time, GameAndLevelClocksAdvanceByTheScaledFrameTime) {
    TestWorld t;
    t.start();
    t.step(10, 0.1f);
    t->setTimeScale(0.5f);
    t.step(10, 0.1f);
    // 10 frames of 0.1 at scale 1 give 1.0, and 10 more at scale 0.5 give 0.5.
    EXPECT_NEAR(t->gameTime(), 1.5, 1e-5);
    t->startEmptyScene("next");
    t.start();
    EXPECT_EQ(t->levelTime(), 0);
    EXPECT_EQ(t->timeScale(), 0.5f) << "the time scale outlives a scene";
    t.step(2, 0.1f);
    // The level clock began again at 0 with the new scene, so only these two frames count: 2 * 0.1
    // * 0.5.
    EXPECT_NEAR(t->levelTime(), 0.1, 1e-5);
    // The frame counter runs on across scenes: 10 + 10 + 2, with start() adding none.
    EXPECT_EQ(t->frameCount(), 22);
}

TEST(Time, PhasesAreTimedOnlyWhenAskedAndTheProfileNamesEach) {
    TestWorld t;
    std::vector<std::string> j;
    probe(t.object("O"), j, "p");
    t.start();
    auto total = [&] {
        double sum = 0;
        for (double s : t->phaseTimes()) sum += s;
        return sum;
    };
    t.step(5);
    EXPECT_FALSE(t->phaseTiming());
    EXPECT_EQ(total(), 0) << "untimed unless asked";
    t->setPhaseTiming(true);
    t.step(5);
    EXPECT_GT(t->phaseTimes()[static_cast<std::size_t>(World::Phase::PhysicsStep)], 0);
    EXPECT_GT(t->phaseTimes()[static_cast<std::size_t>(World::Phase::Update)], 0);
    const std::string report = t->profileReport();
    // The count covers the five untimed frames as well as the five timed ones.
    EXPECT_NE(report.find("profile: 10 frames"), std::string::npos) << report;
    for (std::size_t i = 0; i < t->phaseTimes().size(); ++i)
        EXPECT_NE(report.find(World::phaseName(static_cast<World::Phase>(i))), std::string::npos) << i;
    t->setPhaseTiming(false);
    // Switching timing off keeps the sums gathered so far and adds nothing to them, so the doubles
    // can be compared for exact equality.
    const double before = total();
    t.step(5);
    EXPECT_EQ(total(), before);
}

TEST(Time, CallPostedFromAnotherThreadRunsOnTheGameThreadAtStepTwo) {
    TestWorld t;
    std::vector<std::string> j;
    probe(t.object("O"), j, "p");
    t.start();
    j.clear();
    std::thread::id ranOn;
    std::thread worker([&] {
        t->post([&] {
            ranOn = std::this_thread::get_id();
            j.push_back("posted");
            t->post([&] { j.push_back("posted-again"); });
        });
    });
    // Joining first makes sure the call is queued before the frame runs. The journal is still
    // empty afterwards, which shows that post() itself runs nothing on the worker.
    worker.join();
    EXPECT_TRUE(j.empty());
    t.step(1, 0.01f);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(j, (std::vector<std::string>{"posted", "p:start", "p:update", "p:late"}))
        << "before the first-frame hooks; a call posted meanwhile waits a frame";
    t.step(1, 0.01f);
    // Entries 0 to 3 belong to the first frame, so index 4 is the first thing the second frame
    // did: the nested call ran ahead of that frame's hooks.
    EXPECT_EQ(j[4], "posted-again");
}

}  // namespace
}  // namespace sidearm
