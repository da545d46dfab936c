// The World's and the physics bridge's lists, where they can go wrong: what is added, removed, hidden,
// shown or switched inside a frame or inside a hook.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "host/Camera.hpp"
#include "physics/PhysicsScene.hpp"

namespace sidearm::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Runs its reactions from the per-frame hooks and a sequence; counts the calls.
class Hooks final : public Component {
public:
    void onUpdate() override {
        ++updates;
        if (update) update(*this);
    }
    void onLateUpdate() override {
        ++lates;
        if (late) late(*this);
    }
    void onPhysicsStep() override {
        ++steps;
        if (step) step(*this);
    }
    Sequence after(float t, std::function<void()> fn) {
        co_await seconds(t);
        fn();
    }
    int updates = 0, lates = 0, steps = 0;
    std::function<void(Hooks&)> update, late, step;
};

bool found(PhysicsScene& s, float x, float y) { return s.physics().overlapCircle({x, y}, 0.1f, ~0u); }

TEST(Bookkeeping, ABodyAddedAndRemovedInOneFrameLeavesNothingAndTheNextIsBuilt) {
    PhysicsScene s;
    auto& driver = s.w.createObject("Driver").add<Hooks>();
    driver.update = [&](Hooks& h) {
        if (h.updates != 1) return;
        Object& o = s.object("Brief", 0, 0, "static");
        PhysicsScene::box(o, 1, 1);
        s.w.remove(o);  // gone before any step saw it
    };
    s.run(3);
    EXPECT_FALSE(found(s, 0, 0));
    EXPECT_EQ(s.w.findByName("Brief"), nullptr);

    // A built body removed in a frame without a step; the next object made (likely in the freed memory
    // of the last) must still be built.
    for (int round = 0; round < 3; ++round) {
        Object& old = s.object("Old", 0, 0, "static");
        PhysicsScene::box(old, 1, 1);
        s.run(1);
        ASSERT_TRUE(found(s, 0, 0));
        s.w.remove(old);
        s.w.frame(PhysicsScene::kFrame / 2);  // no step
        Object& next = s.object("Next", 0, 0, "static");
        PhysicsScene::box(next, 1, 1);
        s.run(1);
        EXPECT_TRUE(found(s, 0, 0)) << round;
        s.w.remove(next);
        s.run(1);
    }
}

TEST(Bookkeeping, ComponentsHandedOverReadyMadeAreKnownForWhatTheyAre) {
    // Made outside Object::add and the registry, a body, a collider and a camera are still found as such.
    PhysicsScene s;
    Object& o = s.w.createObject("Made");
    o.transform().setPosition({3, 0, 0});
    auto& body = static_cast<Body&>(o.addComponent(std::make_unique<Body>()));
    body.type = BodyType::Static;
    o.addComponent(std::make_unique<BoxCollider>());
    auto& camera = static_cast<Camera&>(o.addComponent(std::make_unique<Camera>()));
    s.run(1);
    EXPECT_TRUE(found(s, 3, 0));
    EXPECT_EQ(o.get<Body>(), &body);
    EXPECT_NE(o.get<Collider>(), nullptr);
    EXPECT_EQ(s.w.mainCamera(), &camera);
    s.w.remove(o);
    s.run(1);
    EXPECT_FALSE(found(s, 3, 0));
    EXPECT_EQ(s.w.mainCamera(), nullptr);
}

TEST(Bookkeeping, BodiesThatBox2DWakesAreWrittenBack) {
    constexpr int kSettle = 150;  // long asleep
    // A platform taken from under a sleeping crate: Box2D wakes the crate, which falls, and so must its object.
    {
        PhysicsScene s;
        PhysicsScene::box(s.object("Ground", 0, -5, "static"), 20, 1);
        Object& platform = s.object("Platform", 0, 0, "static");
        PhysicsScene::box(platform, 4, 1);
        Object& crate = s.object("Crate", 0, 1);
        PhysicsScene::box(crate, 1, 1);
        s.run(kSettle);
        const float rest = crate.transform().position().y;
        s.w.remove(platform);
        s.run(30);
        EXPECT_LT(crate.transform().position().y, rest - 1);
    }
    // A row of sleeping crates pushed at one end: each wakes the next through their contact, and every
    // crate's object follows its body.
    {
        PhysicsScene s;
        PhysicsScene::box(s.object("Ground", 0, -0.5f, "static"), 40, 1);
        std::vector<Object*> row;
        for (int i = 0; i < 3; ++i) {
            Object& c = s.object("Crate", 1.0f * static_cast<float>(i), 0.5f);
            PhysicsScene::box(c, 1, 1).friction = 0;
            row.push_back(&c);
        }
        s.run(kSettle);
        const float last = row.back()->transform().position().x;
        Object& pusher = s.object("Pusher", -3, 0.5f, "kinematic");
        PhysicsScene::box(pusher, 1, 1);
        pusher.get<Body>()->setVelocity({3, 0});
        s.run(60);
        EXPECT_GT(row.back()->transform().position().x, last + 0.5f);
        EXPECT_TRUE(found(s, row.back()->transform().position().x, 0.5f)) << "the object is where its body is";
    }
}

TEST(Bookkeeping, ASleepingBodyWokenByTheGameOrStruckIsWrittenBack) {
    // Each way a sleeping crate can be set moving outside the bodies the last step left awake: its object
    // must follow it.
    struct Case {
        const char* what;
        std::function<void(PhysicsScene&, Object&)> wake;
    };
    const Case cases[] = {
        {"a velocity",
         [](PhysicsScene&, Object& crate) {
             crate.get<Body>()->setVelocity({5, 0});
         }},
        {"a force",
         [](PhysicsScene&, Object& crate) {
             crate.get<Body>()->addForce({400, 0});
         }},
        {"a ball thrown at it",
         [](PhysicsScene& s, Object&) {
             Object& ball = s.object("Ball", -3, 0.5f);
             ball.get<Body>()->gravityScale = 0;
             PhysicsScene::circle(ball, 0.4f);
             ball.get<Body>()->setVelocity({12, 0});
         }},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        PhysicsScene::box(s.object("Ground", 0, -0.5f, "static"), 40, 1);
        Object& crate = s.object("Crate", 0, 0.5f);
        PhysicsScene::box(crate, 1, 1).friction = 0;
        s.run(150);  // long asleep
        const float rest = crate.transform().position().x;
        c.wake(s, crate);
        s.run(20);
        const float x = crate.transform().position().x;
        EXPECT_GT(x, rest + 0.3f) << c.what;
        EXPECT_TRUE(found(s, x, 0.5f)) << c.what << ": the object is where its body is";
    }
}

TEST(Bookkeeping, HiddenAndShownInOneFrameKeepsContactsHiddenThenShownBeginsAnew) {
    PhysicsScene s;
    Object& area = s.object("Area", 0, 0, "static");
    PhysicsScene::box(area, 4, 4, true);
    Object& ball = s.object("Ball", 0, 0);
    ball.get<Body>()->gravityScale = 0;
    PhysicsScene::circle(ball, 0.5f);
    auto& rec = PhysicsScene::recorder(ball);
    s.run(2);
    ASSERT_THAT(rec.enters, ElementsAre("Area"));

    area.setShown(false);  // and back before any step
    area.setShown(true);
    s.run(2);
    EXPECT_THAT(rec.enters, ElementsAre("Area"));
    EXPECT_EQ(rec.stays.size(), 4u);

    ball.setShown(false);
    s.run(1);
    ball.setShown(true);
    s.run(1);
    EXPECT_THAT(rec.enters, ElementsAre("Area", "Area"));
}

TEST(Bookkeeping, AComponentDisabledInItsOwnHookMissesTheRestUntilEnabled) {
    struct Case {
        const char* hook;
        std::function<std::function<void(Hooks&)>&(Hooks&)> slot;
        std::function<int(const Hooks&)> count;
    };
    const Case cases[] = {{"update", [](Hooks & h) -> auto& {return h.update;
}
, [](const Hooks& h) { return h.updates; }
}  // namespace
, {"late update", [](Hooks& h) -> auto& {return h.late;
}  // namespace sidearm::testing
, [](const Hooks& h) { return h.lates; }
}
, {"physics step", [](Hooks& h) -> auto& {return h.step;
}
, [](const Hooks& h) { return h.steps; }
}
,
}
;
for (const Case& c : cases) {
    PhysicsScene s;
    auto& h = s.w.createObject("H").add<Hooks>();
    auto& other = s.w.createObject("Other").add<Hooks>();  // later in the lists: still called
    c.slot(h) = [](Hooks& self) { self.setEnabled(false); };
    s.run(5);
    EXPECT_EQ(c.count(h), 1) << c.hook;
    EXPECT_EQ(c.count(other), 5) << c.hook;
    c.slot(h) = nullptr;
    h.setEnabled(true);
    s.run(2);
    EXPECT_EQ(c.count(h), 3) << c.hook;
}
}

TEST(Bookkeeping, ABodySpawnedInsideAContactHookIsBuiltForTheNextStep) {
    PhysicsScene s;
    Object& area = s.object("Area", 0, 0, "static");
    PhysicsScene::box(area, 4, 4, true);
    auto& areaRec = PhysicsScene::recorder(area);
    Object& ball = s.object("Ball", 0, 0);
    ball.get<Body>()->gravityScale = 0;
    PhysicsScene::circle(ball, 0.5f);
    auto& rec = PhysicsScene::recorder(ball);
    int spawned = 0;
    rec.onEnter = [&](Object& other) {
        if (other.name() != "Area" || spawned++) return;
        Object& spark = s.object("Spark", 1, 1);
        spark.setLayer(5);  // for the probe below: the area covers the place too
        spark.get<Body>()->gravityScale = 0;
        PhysicsScene::circle(spark, 0.2f);
    };
    s.run(1);
    ASSERT_EQ(spawned, 1);
    auto sparkFound = [&] { return s.physics().overlapCircle({1, 1}, 0.1f, 1u << 5); };
    EXPECT_FALSE(sparkFound());  // not before the next step
    s.run(1);
    EXPECT_TRUE(sparkFound());
    EXPECT_THAT(areaRec.enters, ElementsAre("Ball", "Spark"));
}

TEST(Bookkeeping, RemovalsInsideASequenceTakeTheBodiesAtTheEndOfThatFrame) {
    PhysicsScene s;
    Object& crate = s.object("Crate", 0, 0, "static");
    PhysicsScene::box(crate, 1, 1);
    Object& self = s.w.createObject("Self");
    PhysicsScene::box(self, 1, 1).offset = {5, 0};
    auto& h = self.add<Hooks>();
    Ref<Object> crateRef(&crate), selfRef(&self);
    bool inFrame = false;
    h.startSequence(h.after(0.05f, [&] {
        s.w.remove(crate);
        s.w.remove(self);                                 // the sequence's own object, from inside it
        inFrame = selfRef && crateRef && found(s, 0, 0);  // both stay until the frame ends
    }));
    s.run(2);
    EXPECT_TRUE(found(s, 0, 0));
    s.run(1);
    EXPECT_TRUE(inFrame);
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(selfRef);
    s.run(1);
    EXPECT_FALSE(found(s, 0, 0));
    EXPECT_FALSE(found(s, 5, 0));
    EXPECT_THAT(s.w.roots(), ::testing::SizeIs(0));
}

}  // namespace
}  // namespace sidearm::testing
