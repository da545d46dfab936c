// Removal at the end of the frame, delayed removal, and Refs that read as none afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/HandleTable.hpp"
#include "engine/Probe.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using test::only;
using test::probe;
using test::Probe;
using test::TestWorld;
using Lines = std::vector<std::string>;

// remove() only marks the object and its children; the objects stay findable and their Refs stay
// set until the next step has run its hooks. At the end of that step onRemove runs, parent before
// child, and then every Ref to the objects or their components reads as none.
TEST(Removal, TakesEffectAtTheEndOfTheFrameWithChildrenAndOnRemove) {
    TestWorld t;
    Lines j;
    auto& parent = t.object("Parent");
    parent.setTag("Gone");
    auto& child = t.object("Child", &parent);
    auto& keep = t.object("Keep");
    probe(parent, j, "parent");
    Probe& cp = probe(child, j, "child");
    probe(keep, j, "keep");
    t.start();
    t.step();
    // Clearing here drops the lines of the first frame, so the journal holds only the frame of the
    // removal and what follows.
    j.clear();

    Ref<Object> parentRef(&parent), childRef(&child);
    Ref<Probe> probeRef(&cp);
    t->remove(parent);
    EXPECT_TRUE(parent.removing());
    EXPECT_TRUE(child.removing());
    EXPECT_EQ(t->findByTag("Gone"), &parent) << "still found until the end of the frame";
    ASSERT_TRUE(parentRef);

    t.step();
    EXPECT_EQ(only(j, "update"), (Lines{"parent:update", "child:update", "keep:update"}))
        << "hooks still run in the frame of the removal";
    EXPECT_EQ(only(j, "remove"), (Lines{"parent:remove", "child:remove"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef) << "a Ref to a component of a removed object reads as none";
    EXPECT_TRUE(probeRef == nullptr);
    EXPECT_EQ(t->findByTag("Gone"), nullptr);
    EXPECT_EQ(t->roots(), (std::vector<Object*>{&keep}));

    t->remove(keep);
    t->remove(keep);  // twice in one frame is harmless
    t.step();
    // Two lines come from the parent and child, and one from keep: the second call did not run its
    // onRemove again.
    EXPECT_EQ(only(j, "remove").size(), 3u);
}

TEST(Removal, RemovingAChildDetachesItFromItsParent) {
    TestWorld t;
    auto& parent = t.object("P");
    auto& child = t.object("C", &parent);
    t.start();
    t->remove(child);
    t.step();
    EXPECT_TRUE(parent.children().empty());
    EXPECT_EQ(parent.findChild("C"), nullptr);
}

TEST(Removal, DelayedRemovalCountsGameTimeAndStandsStillAtTimeScaleZero) {
    TestWorld t;
    auto& o = t.object("O");
    Ref<Object> r(&o);
    t.start();
    // The delay runs on game time. At time scale 0 a hundred steps add nothing to it; afterwards
    // 0.45 s is still short of 0.5, and 0.06 more makes 0.51. Until the delay is over the object
    // does not even count as being removed.
    t->remove(o, 0.5f);
    t->setTimeScale(0);
    t.step(100);
    EXPECT_TRUE(r);
    EXPECT_FALSE(o.removing());
    t->setTimeScale(1);
    t.stepFor(0.45);
    EXPECT_TRUE(r);
    t.stepFor(0.06);
    EXPECT_FALSE(r);
}

TEST(Removal, OnRemoveMayRemoveOtherObjects) {
    struct Chain final : Component {
        Object* next = nullptr;
        void onRemove() override {
            // This asks for a removal while removals are being carried out. The end of the frame
            // must go on until no request is left, or b would live one frame longer.
            if (next) host().remove(*next);
        }
    };
    TestWorld t;
    auto& a = t.object("A");
    auto& b = t.object("B");
    a.add<Chain>().next = &b;
    Ref<Object> rb(&b);
    t.start();
    t->remove(a);
    t.step();
    EXPECT_FALSE(rb) << "removed in the same end of frame";
    EXPECT_TRUE(t->roots().empty());
}

TEST(Handles, GenerationsKeepReusedSlotsFromReadingAsOldTargets) {
    TestWorld t;
    t.start();
    auto& first = t.object("First");
    // The handle is copied while the object lives, since first must not be touched after the step
    // that removes it.
    Handle old = first.handle();
    Ref<Object> stale(&first);
    t->remove(first);
    t.step();
    auto& second = t.object("Second");
    EXPECT_EQ(second.handle().slot, old.slot) << "the freed slot is reused";
    // The slot number alone cannot tell the two objects apart; the generation is what makes the
    // stale Ref read as none.
    EXPECT_NE(second.handle().gen, old.gen);
    EXPECT_FALSE(stale) << "a Ref to the old object does not see the new one";
    EXPECT_FALSE(detail::alive(Handle{}));
    EXPECT_EQ(Ref<Object>(&second), &second);
}

TEST(Handles, ClassWideRefOutlivesTheWorldItPointedInto) {
    // Being static, this Ref is still there after the world is destroyed. Testing it must
    // therefore not depend on memory that the world owned.
    static Ref<Object> classWide;
    {
        TestWorld t;
        classWide = &t.object("Singleton");
        t.start();
        EXPECT_TRUE(classWide);
    }
    EXPECT_FALSE(classWide);
}

TEST(Removal, SceneTeardownReadsReferencesAsNoneAndRunsOnRemove) {
    TestWorld t;
    Lines j;
    auto& o = t.object("O");
    probe(o, j, "o");
    Ref<Object> r(&o);
    t.start();
    // No step follows this call: the old scene is torn down, onRemove included, before it returns.
    t->startEmptyScene("next");
    EXPECT_FALSE(r);
    EXPECT_EQ(only(j, "remove"), (Lines{"o:remove"}));
    EXPECT_EQ(t->activeSceneName(), "next");
}

// Removed components leave holes in the hook lists until there are many; the loops, and what they ask
// for ahead of time, step over them (the sanitizer build would stop at a pointer formed past a hole).
TEST(Removal, HookLoopsStepOverTheHolesRemovalsLeave) {
    TestWorld t;
    Lines j;
    std::vector<Object*> objects;
    for (int i = 0; i < 20; ++i) {
        objects.push_back(&t.object("O" + std::to_string(i)));
        probe(*objects.back(), j, std::to_string(i));
    }
    t.start();
    t.step();
    // The holes cover the start of the list, a run in the middle and the very last entry, the
    // places where a loop or a look ahead could go wrong. Nine of twenty go, which leaves eleven.
    for (int i : {0, 1, 2, 8, 9, 10, 11, 12, 19}) t->remove(*objects[static_cast<std::size_t>(i)]);
    t.step();
    // Hooks still ran for the removed objects in the frame that took them, so the journal is
    // cleared and one more frame is stepped.
    j.clear();
    t.step();
    const Lines left = {"3", "4", "5", "6", "7", "13", "14", "15", "16", "17", "18"};
    Lines want;
    for (const auto& l : left) want.push_back(l + ":update");
    EXPECT_EQ(only(j, "update"), want);
    // The late hooks have their own pass, so their count is checked as well.
    EXPECT_EQ(only(j, "late").size(), left.size());
}

// The roots left keep their order whichever go in one frame: a few at the end, a few anywhere, many,
// every one.
TEST(Removal, TheRootsLeftKeepTheirOrder) {
    // Every second object goes, twenty of forty, which leaves gaps all along the list.
    std::vector<int> many;
    for (int i = 0; i < 40; i += 2) many.push_back(i);
    std::vector<int> every;
    for (int i = 0; i < 40; ++i) every.push_back(i);
    const std::vector<std::vector<int>> cases = {{39}, {36, 38, 39}, {0, 17, 39}, many, every};
    for (const auto& going : cases) {
        SCOPED_TRACE(going.size());
        TestWorld t;
        std::vector<Object*> objects;
        for (int i = 0; i < 40; ++i) objects.push_back(&t.object("O" + std::to_string(i)));
        // The child is no root. It goes alone when object 0 stays, as in the first two cases, and
        // together with its parent in the other three; neither may disturb the order of the roots.
        auto& child = t.object("Child", objects[0]);
        t.start();
        t.step();
        std::vector<Object*> left = objects;
        for (int i : going) {
            t->remove(*objects[static_cast<std::size_t>(i)]);
            // Erasing from a copy of the creation order keeps the rest in sequence, which gives
            // the expected list.
            std::erase(left, objects[static_cast<std::size_t>(i)]);
        }
        t->remove(child);  // a child going with its parent, or alone
        t.step();
        EXPECT_EQ(t->roots(), left);
    }
}

}  // namespace
}  // namespace sidearm
