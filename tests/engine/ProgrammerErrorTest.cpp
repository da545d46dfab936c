// Programmer errors stop a check build with their name instead of running into freed memory.
#include <gtest/gtest.h>

#include "engine/LogSinks.hpp"
#include "engine/Scheduler.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using test::TestWorld;

// Does, in its per-frame hook, whatever the test hands it.
class Meddler final : public Component {
public:
    std::function<void()> onFrame;
    void onUpdate() override {
        if (onFrame) onFrame();
    }
};

class ProgrammerError : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef NDEBUG
        GTEST_SKIP() << "release builds carry no checks";
#endif
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    TestWorld t;
};

TEST_F(ProgrammerError, FollowingADeadRefStopsWithItsName) {
    Object& o = t.object("Gone");
    t.start();
    Ref<Object> ref(&o);
    Ref<Object> none;
    t->remove(o);
    t.step();
    EXPECT_FALSE(ref);
    EXPECT_DEATH((void)ref->name(), "programmer error: a Ref was followed to a removed target, or to none");
    EXPECT_DEATH((void)(*none).name(), "programmer error: a Ref was followed to a removed target, or to none");
}

TEST_F(ProgrammerError, AFrameInsideAFrameStops) {
    auto& m = t.object("M").add<Meddler>();
    t.start();
    m.onFrame = [this] { t->frame(test::kFrame); };
    EXPECT_DEATH(t.step(), "programmer error: World::frame was called from inside a frame");
}

TEST_F(ProgrammerError, RunningTheSchedulerFromInsideAScheduledCallStops) {
    auto& m = t.object("M").add<Meddler>();
    t.start();
    m.invoke("again", 0, [this] { t->scheduler().run(t->gameTime(), t->frameCount(), true); });
    EXPECT_DEATH(t.step(2), "programmer error: the scheduler was run again from inside a sequence or a scheduled call");
}

TEST_F(ProgrammerError, AddingAComponentToAnObjectBeingRemovedStops) {
    Object& o = t.object("Doomed");
    t.start();
    t->remove(o);
    EXPECT_TRUE(o.removing());
    EXPECT_DEATH(o.add<Meddler>(), "programmer error: a component was added to an object being removed");
}

// A cycle would cut the subtree off from the scene: the call is named in the log, then stops the check
// build. Each case starts from A > B > C.
TEST_F(ProgrammerError, PuttingAnObjectUnderItselfOrItsDescendantIsNamedAndStops) {
    Object& a = t.object("A");
    Object& b = t.object("B", &a);
    Object& c = t.object("C", &b);
    t.start();
    t->log().addSink(consoleSink());  // so the death test sees the error line
    struct Case {
        Object& mover;
        Object& under;
        const char* says;
    };
    const Case cases[] = {
        {a, a, "error: cannot put A under A, itself; it stays where it was"},
        {a, b, "error: cannot put A under A/B, its own descendant; it stays where it was"},
        {a, c, "error: cannot put A under A/B/C, its own descendant"},
        {b, c, "error: cannot put A/B under A/B/C, its own descendant"},
    };
    for (const Case& k : cases)
        EXPECT_DEATH(k.mover.setParent(&k.under),
                     std::string(k.says) + "(.|\n)*programmer error: an object was put under itself or its own descendant")
            << k.says;
    EXPECT_EQ(c.parent(), &b) << "nothing moved in this process";
}

}  // namespace
}  // namespace sidearm
