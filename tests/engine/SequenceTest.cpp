// Timed sequences and scheduled calls: when they resume, that they stand still at time scale 0,
// and that they end with their object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scheduler.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using test::TestWorld;

// Records the game time at each step of a sequence.
class Waiter final : public Component {
public:
    // waitTwice puts game times here and frames puts frame numbers, so a test that starts both on
    // one Waiter can rely on the number of entries but not on one unit for their values.
    std::vector<double> marks;
    int framesWaited = 0;
    // One mark goes in before the first wait and one after each wait, so the size of marks tells
    // how far the sequence got: 1 means held at the first wait, 2 held at the second, 3 finished.
    Sequence waitTwice(float a, float b) {
        marks.push_back(host().gameTime());
        co_await seconds(a);
        marks.push_back(host().gameTime());
        co_await seconds(b);
        marks.push_back(host().gameTime());
    }
    // Marks only after a wait, so starting it adds nothing and n frames later there are n marks.
    // With n at 0 it ends without waiting.
    Sequence frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await nextFrame();
            marks.push_back(static_cast<double>(host().frameCount()));
        }
    }
};

struct Fixture {
    // Must stay ahead of w: members are initialised in the order of their declaration, and w's
    // initialiser already uses t.
    TestWorld t;
    Waiter* w;
    Fixture() : w(&t.object("W").add<Waiter>()) { t.start(); }
};

TEST(Sequence, RunsToItsFirstWaitAtOnceAndResumesAtTheFirstFrameThatReachesTheWait) {
    Fixture f;
    f.w->startSequence(f.w->waitTwice(0.1f, 0.05f));
    ASSERT_EQ(f.w->marks.size(), 1u) << "runs to its first wait inside startSequence";
    // 0.1 s at 0.02 s per frame: due exactly at frame 5, even though five float 0.02s do not sum to 0.1.
    f.t.step(4, 0.02f);
    EXPECT_EQ(f.w->marks.size(), 1u);
    f.t.step(1, 0.02f);
    ASSERT_EQ(f.w->marks.size(), 2u);
    EXPECT_NEAR(f.w->marks[1], 0.1, 1e-6);
    f.t.step(3, 0.02f);  // 0.05 s from 0.1 comes due at 0.16, the third frame
    ASSERT_EQ(f.w->marks.size(), 3u);
    EXPECT_NEAR(f.w->marks[2], 0.16, 1e-6);
    EXPECT_EQ(f.t->scheduler().sequences(), 0u) << "a finished sequence is dropped";
}

TEST(Sequence, NextFrameResumesOncePerFrame) {
    Fixture f;
    f.w->startSequence(f.w->frames(3));
    // Two frames more than the sequence needs, so a fourth mark would show if it ran on past its
    // loop.
    f.t.step(5);
    EXPECT_EQ(f.w->marks, (std::vector<double>{1, 2, 3}));
}

TEST(Sequence, WaitsAndCallsStandStillAtTimeScaleZeroAndResumeAfter) {
    Fixture f;
    int once = 0, repeats = 0;
    f.w->startSequence(f.w->waitTwice(0.5f, 0.5f));
    f.w->startSequence(f.w->frames(1));
    f.w->invoke("once", 0.5f, [&] { ++once; });
    f.w->invokeRepeating("tick", 0.1f, 0.1f, [&] { ++repeats; });
    f.t->setTimeScale(0);
    f.t.step(120);
    EXPECT_EQ(f.w->marks.size(), 1u) << "neither seconds nor one-frame waits move while time stands still";
    EXPECT_EQ(once + repeats, 0);
    EXPECT_EQ(f.t->gameTime(), 0);
    f.t->setTimeScale(1);
    // Game time goes from 0 to 0.5: the repeating call is due at 0.1, 0.2, 0.3, 0.4 and 0.5, and
    // the single call at 0.5. The second wait of waitTwice runs to 1.0, so its last mark is still
    // to come.
    f.t.stepFor(0.5);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 5);
    EXPECT_EQ(f.w->marks.size(), 3u) << "the one-frame wait and the first 0.5 s wait";
}

TEST(Sequence, TimeScaleSlowsWaits) {
    Fixture f;
    f.w->startSequence(f.w->waitTwice(0.5f, 10));
    f.t->setTimeScale(0.5f);
    // At scale 0.5 these 0.98 s give 0.49 s of game time, just short of the 0.5 s wait; the next
    // 0.04 s bring it to 0.51.
    f.t.stepFor(0.98);
    EXPECT_EQ(f.w->marks.size(), 1u);
    f.t.stepFor(0.04);
    EXPECT_EQ(f.w->marks.size(), 2u);
}

TEST(ScheduledCall, RepeatingCallRunsAtDelayThenEveryIntervalCatchingUpInLongFrames) {
    Fixture f;
    std::vector<double> at;
    // The delay, the interval and the frame lengths are powers of two, exact in binary, so the
    // recorded times can be compared with plain equality.
    f.w->invokeRepeating("r", 0.25f, 0.5f, [&] { at.push_back(f.t->gameTime()); });
    f.t.step(1, 0.25f);
    f.t.step(1, 1.0f);  // 0.75 and 1.25 are both due in this one frame
    // Calls caught up in one frame read that frame's game time, so the one due at 0.75 records
    // 1.25 as well.
    EXPECT_EQ(at, (std::vector<double>{0.25, 1.25, 1.25}));
    EXPECT_TRUE(f.w->isInvoking("r"));
    f.w->cancelInvoke("r");
    EXPECT_FALSE(f.w->isInvoking("r"));
    // Game time reaches 2.25, past 1.75 where the next call would have been due, so a call still
    // scheduled would add an entry.
    f.t.step(1, 1.0f);
    EXPECT_EQ(at.size(), 3u);
}

TEST(ScheduledCall, CancelByNameOnlyTouchesThatComponentAndName) {
    Fixture f;
    auto& other = f.t.object("Other").add<Waiter>();
    int a = 0, b = 0, c = 0;
    f.w->invoke("x", 0.1f, [&] { ++a; });
    f.w->invoke("y", 0.1f, [&] { ++b; });
    other.invoke("x", 0.1f, [&] { ++c; });
    f.w->cancelInvoke("x");
    f.t.stepFor(0.2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1);
    EXPECT_FALSE(f.w->isInvoking("y")) << "a call that ran once is no longer scheduled";
}

TEST(ScheduledCall, CallMayCancelItselfAndScheduleMore) {
    Fixture f;
    int runs = 0, chained = 0;
    f.w->invokeRepeating("self", 0, 0.1f, [&] {
        // The second run cancels the repeating call from inside it, then still schedules "chain",
        // a name the cancel does not touch. Two runs therefore give two chained calls.
        if (++runs == 2) f.w->cancelInvoke("self");
        f.w->invoke("chain", 0, [&] { ++chained; });
    });
    f.t.stepFor(1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(chained, 2);
}

TEST(Sequence, RemovalAtTheEndOfTheFrameEndsTheObjectsSequencesAndCalls) {
    Fixture f;
    int calls = 0;
    f.w->startSequence(f.w->waitTwice(0.05f, 0.05f));
    f.w->invokeRepeating("r", 0.02f, 1.0f, [&] { ++calls; });
    // The child is never removed directly, so its sequence can only end through the removal of its
    // parent.
    auto& child = f.t.object("Child", &f.w->object()).add<Waiter>();
    child.startSequence(child.waitTwice(0.05f, 0.05f));
    f.t->remove(f.w->object());
    ASSERT_EQ(f.t->scheduler().sequences(), 2u) << "still there until the end of the frame";
    // One frame of 0.02 s reaches the call but not the 0.05 s waits, so both sequences are cut off
    // midway and have not simply finished.
    f.t.step(1, 0.02f);
    EXPECT_EQ(calls, 1) << "the call ran in the frame of the removal";
    EXPECT_EQ(f.t->scheduler().sequences(), 0u);
    EXPECT_EQ(f.t->scheduler().calls(), 0u);
    f.t.step(10, 0.02f);
    EXPECT_EQ(calls, 1);
}

TEST(Sequence, ManyRemovedTogetherEndOnlyTheirOwn) {
    // Every other object goes in one frame: theirs end, the others' run on.
    Fixture f;
    std::vector<Waiter*> all;
    int calls = 0;
    for (int i = 0; i < 40; ++i) {
        auto& w = f.t.object("W" + std::to_string(i)).add<Waiter>();
        w.startSequence(w.frames(3));
        w.invoke("c", 0.05f, [&] { ++calls; });
        all.push_back(&w);
    }
    // After this frame the sequences have two waits left and the calls are 0.03 s from due. The
    // next frame, at 0.04 s, completes none of them either, so the counts drop through removal
    // alone.
    f.t.step(1, 0.02f);
    for (int i = 0; i < 40; i += 2) f.t->remove(all[static_cast<std::size_t>(i)]->object());
    f.t.step(1, 0.02f);
    EXPECT_EQ(f.t->scheduler().sequences(), 20u);
    EXPECT_EQ(f.t->scheduler().calls(), 20u);
    f.t.step(3, 0.02f);
    EXPECT_EQ(calls, 20);
    EXPECT_EQ(all[1]->marks.size(), 3u);
}

// A sequence that removes its own object and goes on to a later step.
class SelfRemover final : public Component {
public:
    // Points at a counter owned by the test, which outlives the component and can be read once the
    // object is gone.
    int* after = nullptr;
    Sequence run() {
        co_await seconds(0.1f);
        // Removal takes effect at the end of the frame, so the coroutine carries on from here to
        // its next wait while its object still exists.
        host().remove(object());
        co_await nextFrame();
        ++*after;
    }
};

TEST(Sequence, SequenceThatRemovesItsOwnObjectEndsAtTheFrameEnd) {
    TestWorld t;
    int after = 0;
    auto& s = t.object("S").add<SelfRemover>();
    s.after = &after;
    t.start();
    s.startSequence(s.run());
    t.stepFor(1);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(t->roots().empty());
}

}  // namespace
}  // namespace sidearm
