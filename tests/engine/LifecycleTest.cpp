// The order of hooks: hand-built scenes, spawned copies, components added at run time,
// disabled components and hidden objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Probe.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using test::only;
using test::probe;
using test::Probe;
using test::TestWorld;
using Lines = std::vector<std::string>;

// Pins the order in which component hooks run, by having probes write lines such as "a:create" to
// a journal that is compared whole or filtered by hook. A test builds objects, calls start(),
// which runs the creation hooks, then steps frames, in which first-frame hooks come before
// physics, update and late hooks. Clearing the journal between phases leaves only the lines of the
// phase under test. The length of a step matters: one of 0.02 s brings a physics pass, while the
// 0.005 s steps are too short for one.
TEST(Lifecycle, BuiltSceneRunsCreationInOrderThenStartsBeforeTheFirstPhysicsAndUpdate) {
    TestWorld t;
    Lines j;
    auto& a = t.object("A");
    probe(a, j, "a");
    auto& b = t.object("B", &a);
    probe(b, j, "b");
    probe(a, j, "a2");  // added after b: creation order, not object order, within the file
    EXPECT_TRUE(j.empty()) << "nothing runs while the scene is being built";
    t.start();
    // Creation goes object by object, so both probes of A come before B's. The frame hooks below
    // follow the order in which the components were added instead: a, b, a2.
    EXPECT_EQ(j, (Lines{"a:create", "a2:create", "b:create"}));
    j.clear();
    t.step(1, 0.02f);
    EXPECT_EQ(j, (Lines{"a:start", "b:start", "a2:start", "a:physics", "b:physics", "a2:physics", "a:update", "b:update",
                        "a2:update", "a:late", "b:late", "a2:late"}));
    j.clear();
    t.step(1, 0.02f);
    EXPECT_TRUE(only(j, "start").empty()) << "first-frame hooks run once";
}

// Spawns the fixture template "Pair" from its first-frame hook, once.
class Spawner final : public Component {
public:
    Lines* journal = nullptr;
    Object* spawned = nullptr;
    // The two journal lines bracket the spawn call, so whatever the copy's hooks write between
    // them ran before spawn() returned.
    void onStart() override {
        journal->push_back("spawner:before");
        spawned = host().spawn({"Pair"}, {3, 4, 0}, Quat::aboutZ(90));
        journal->push_back("spawner:after");
    }
};

TEST(Lifecycle, SpawnedCopyIsCreatedAtOnceAndStartsInTheSameFirstFrameStep) {
    TestWorld t("test", {.contentDir = test::fixtureContent()});
    t->registry().add<Probe>();
    Lines j;
    // The probes in the copy are built from the template, where no journal can be handed to them
    // one by one, so they write to this shared one. It is set back to null after the step because
    // the journal is local to this test.
    Probe::shared = &j;
    auto& s = t.object("S").add<Spawner>();
    s.journal = &j;
    t.start();
    t.step();
    Probe::shared = nullptr;
    ASSERT_NE(s.spawned, nullptr);
    EXPECT_EQ(s.spawned->transform().position(), (Vec3{3, 4, 0}));
    EXPECT_NEAR(s.spawned->transform().euler().z, 90, 1e-3);
    // Creation of the whole copy inside spawn(); its first-frame hooks in this frame's step 3,
    // so its first update comes in the same frame.
    EXPECT_EQ(Lines(j.begin(), j.begin() + 6), (Lines{"spawner:before", "pair-root:create", "pair-child:create", "spawner:after",
                                                      "pair-root:start", "pair-child:start"}));
    EXPECT_EQ(only(j, "update"), (Lines{"pair-root:update", "pair-child:update"}));
}

TEST(Lifecycle, MissingTemplateIsLoggedAndSpawnsNothing) {
    TestWorld t("test", {.contentDir = test::fixtureContent()});
    t.start();
    // A caller has to expect null: a missing template costs one error line and leaves no half-made
    // object among the roots.
    EXPECT_EQ(t->spawn({"NoSuchTemplate"}, {}, {}), nullptr);
    EXPECT_EQ(t.log().count(LogLevel::Error), 1);
    EXPECT_TRUE(t->roots().empty());
}

// Adds a probe to its own object during its update, once.
class Adder final : public Component {
public:
    Lines* journal = nullptr;
    bool done = false;
    // The flag is set before the probe is added, and without it every later frame would add
    // another. The line written after the add shows that the creation hook ran inside it.
    void onUpdate() override {
        if (done) return;
        done = true;
        probe(object(), *journal, "late-added");
        journal->push_back("adder:after-add");
    }
};

TEST(Lifecycle, ComponentAddedAtRunTimeIsCreatedAtOnceAndStartsNextFrame) {
    TestWorld t;
    Lines j;
    t.object("O").add<Adder>().journal = &j;
    t.start();
    t.step(1, 0.005f);
    EXPECT_EQ(j, (Lines{"late-added:create", "adder:after-add"})) << "no start, update or late hook in its own frame";
    j.clear();
    t.step(1, 0.005f);
    EXPECT_EQ(j, (Lines{"late-added:start", "late-added:update", "late-added:late"}));
}

TEST(Lifecycle, DisabledComponentIsCreatedButWaitsForItsStartUntilEnabled) {
    TestWorld t;
    Lines j;
    auto& p = probe(t.object("O"), j, "p");
    // Disabled before start(), yet the creation hook still runs; only the first-frame hook and the
    // ones after it wait. Three frames pass without a further line, and the frame after enabling
    // brings them all in the usual order.
    p.setEnabled(false);
    t.start();
    t.step(3, 0.02f);
    EXPECT_EQ(j, (Lines{"p:create"}));
    j.clear();
    p.setEnabled(true);
    t.step(1, 0.02f);
    EXPECT_EQ(j, (Lines{"p:start", "p:physics", "p:update", "p:late"}));
}

TEST(Lifecycle, HiddenObjectGetsNoHooksUntilFirstShownThenCreationAndStart) {
    TestWorld t;
    Lines j;
    auto& parent = t.object("Parent");
    // Only the parent is hidden. The child is never hidden itself, but gets no hooks and cannot be
    // found by its tag as long as its parent is hidden.
    parent.setShown(false);
    auto& child = t.object("Child", &parent);
    probe(parent, j, "parent");
    probe(child, j, "child");
    child.setTag("Find");
    t.start();
    t.step(3, 0.02f);
    EXPECT_TRUE(j.empty()) << "a hidden object and the children of one get no hooks";
    EXPECT_EQ(t->findByTag("Find"), nullptr) << "hidden objects are not found";

    parent.setShown(true);
    // No step has run since the showing, so creation happens inside setShown() itself, parent
    // first. The first-frame hooks wait for the next step.
    EXPECT_EQ(j, (Lines{"parent:create", "child:create"})) << "creation at the first showing";
    EXPECT_EQ(t->findByTag("Find"), &child);
    t.step(1, 0.02f);
    EXPECT_EQ(only(j, "start"), (Lines{"parent:start", "child:start"}));

    j.clear();
    parent.setShown(false);
    // These two frames must leave no line: the journal checked below holds one frame's worth, from
    // the step after showing again.
    t.step(2, 0.02f);
    parent.setShown(true);
    t.step(1, 0.02f);
    EXPECT_EQ(j, (Lines{"parent:physics", "child:physics", "parent:update", "child:update", "parent:late", "child:late"}))
        << "hiding pauses hooks; showing again does not create or start twice";
}

TEST(Lifecycle, CreateObjectOutsideABuildIsLiveAtOnceWithZeroLocalPlacement) {
    TestWorld t;
    t.start();
    auto& parent = t.object("P");
    parent.transform().setPosition({5, 1, 0});
    Lines j;
    // The world is already running, so there is no later start() to wait for: the probe's creation
    // hook runs as it is added. With a local position of zero the child stands where its parent
    // does, at (5, 1, 0).
    auto& child = t->createObject("C", &parent);
    probe(child, j, "c");
    EXPECT_EQ(j, (Lines{"c:create"}));
    EXPECT_EQ(child.transform().localPosition(), (Vec3{}));
    EXPECT_EQ(child.transform().position(), (Vec3{5, 1, 0}));
    EXPECT_EQ(child.path(), "P/C");
}

}  // namespace
}  // namespace sidearm
