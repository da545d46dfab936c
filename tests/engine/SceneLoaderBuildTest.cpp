// Building checked scenes and templates into a World, and dumping what was built.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Dump.hpp"
#include "engine/LoaderProbes.hpp"
#include "engine/SceneLoader.hpp"
#include "host/Object.hpp"
#include "host/Physics.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using probes::Probe;
using probes::Target;

const std::string kContent = SIDEARM_FIXTURES_DIR "/scenes";

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Finds an object by path from the scene's top.
Object* at(World& w, const std::string& path) {
    Object* cur = nullptr;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Object* next = nullptr;
        if (!cur) {
            for (Object* r : w.roots())
                if (r->name() == part) {
                    next = r;
                    break;
                }
        } else {
            next = cur->findChild(part);
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}

class SceneBuild : public ::testing::Test {
protected:
    SceneBuild() : t("test", WorldConfig{.contentDir = kContent}) {
        probes::registerProbes(t->registry());
        loaded = t->loadSceneFile(kContent + "/Build.json");
    }
    test::TestWorld t;
    bool loaded = false;
};

TEST_F(SceneBuild, EveryValueLandsAndPathsReachTheirObjects) {
    ASSERT_TRUE(loaded);
    World& w = t.world();
    Object* a = at(w, "A");
    ASSERT_TRUE(a);
    auto* p = a->get<Probe>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count, -7);
    EXPECT_EQ(p->pace, probes::Pace::Fast);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->on);
    EXPECT_EQ(p->label, "Çalış");
    EXPECT_EQ(p->v2, (Vec2{1, 2}));
    EXPECT_EQ(p->v3, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(p->tint.r, 1);
    EXPECT_FLOAT_EQ(p->tint.g, 0);
    EXPECT_NEAR(p->tint.a, 128 / 255.f, 1e-6f);
    EXPECT_EQ(p->spawn.name, "Good");
    EXPECT_EQ(p->list, (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(p->tune.clip, "Music");
    ASSERT_EQ(p->tunes.size(), 2u);
    EXPECT_FLOAT_EQ(p->tunes[0].volume, 0.5f);
    EXPECT_EQ(p->tunes[1].clip, "Grunt");
    EXPECT_FLOAT_EQ(p->tunes[1].volume, 1);  // a member not given keeps its default
    EXPECT_TRUE(p->started);                 // a run-time field may be given a starting value

    // References into a template instance reach that instance's own objects.
    Object* tip = at(w, "L/Tip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(p->other.get(), tip);
    EXPECT_EQ(p->target.get(), tip->get<Target>());
    ASSERT_EQ(p->onClick.size(), 1u);
    EXPECT_EQ(p->onClick[0].object.get(), tip);
    EXPECT_EQ(p->onClick[0].component, "Target");
    EXPECT_EQ(p->onClick[0].op, "Hit");

    // The instance keeps the template's settings but the override wins, resolved in the scene.
    auto* lp = at(w, "L")->get<Probe>();
    EXPECT_EQ(lp->count, 9);
    EXPECT_EQ(lp->other.get(), at(w, "A/Arm/FirePoint"));
    EXPECT_EQ(lp->target.get(), tip->get<Target>());
    EXPECT_EQ(at(w, "L")->tag(), "Probe");

    // A template inside a template: its paths stay inside their own copy, its overrides in the outer one.
    Object* nested = at(w, "Nested");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->get<Probe>()->other.get(), at(w, "Nested/Inner/Tip"));
    auto* inner = at(w, "Nested/Inner")->get<Probe>();
    EXPECT_EQ(inner->count, 7);
    EXPECT_EQ(inner->other.get(), nested);
    EXPECT_EQ(inner->target.get(), at(w, "Nested/Inner/Tip")->get<Target>());
}

TEST_F(SceneBuild, PlacementIsLocalToTheParent) {
    ASSERT_TRUE(loaded);
    World& w = t.world();
    Object* a = at(w, "A");
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 8);
    // A stands at (1,2), turned 90 degrees about z and scaled 2: its child one unit to the right lands two units up.
    expectNear(at(w, "A/Arm")->transform().position(), {1, 4, 0});
    expectNear(at(w, "A/Arm/FirePoint")->transform().position(), {1, 5, 0});
    // An instance stands where the scene puts it, not where the template's root was; its rotation is the template's.
    expectNear(at(w, "L")->transform().position(), {4, 0, 0});
    EXPECT_NEAR(at(w, "L")->transform().euler().z, 30, 1e-3f);
    EXPECT_EQ(t->physics().gravity(), (Vec2{0, -30}));
}

TEST_F(SceneBuild, CreationHooksRunOnceAfterTheBuildAndWaitForHiddenObjects) {
    ASSERT_TRUE(loaded);
    World& w = t.world();
    // Components keep the order they are written in, which is the order their hooks run in.
    auto& order = at(w, "Order")->components();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_TRUE(dynamic_cast<Target*>(order[0].get()));
    EXPECT_TRUE(dynamic_cast<Probe*>(order[1].get()));
    EXPECT_EQ(at(w, "A")->get<Probe>()->creations, 1);
    EXPECT_EQ(at(w, "L")->get<Probe>()->creations, 1);
    Object* hidden = at(w, "Hidden");
    EXPECT_FALSE(hidden->shown());
    EXPECT_EQ(hidden->get<Probe>()->creations, 0);
    hidden->setShown(true);
    EXPECT_EQ(hidden->get<Probe>()->creations, 1);
}

TEST_F(SceneBuild, AFaultyFileLeavesTheOldSceneStanding) {
    ASSERT_TRUE(loaded);
    World& w = t.world();
    std::size_t before = w.roots().size();
    EXPECT_FALSE(w.loadSceneFile(kContent + "/templates/Broken.json"));  // a template is no scene: no "objects"
    EXPECT_EQ(w.roots().size(), before);
    EXPECT_TRUE(at(w, "A/Arm/FirePoint"));
    EXPECT_EQ(t.log().count(LogLevel::Error), 1);
}

TEST_F(SceneBuild, SpawnedCopiesReferToTheirOwnObjects) {
    ASSERT_TRUE(loaded);
    World& w = t.world();
    Quat turn = Quat::aboutZ(90);
    Object* one = w.spawn(TemplateRef{"Good"}, {10, 0, 0}, turn);
    Object* two = w.spawn(TemplateRef{"Good"}, {-10, 0, 0}, Quat::identity());
    ASSERT_TRUE(one && two);
    expectNear(one->transform().position(), {10, 0, 0});  // the template root's own (5,5) is ignored
    expectNear(one->findChild("Tip")->transform().position(), {10, 1, 0});
    EXPECT_NEAR(one->transform().euler().z, 90, 1e-3f);  // the given rotation replaces the root's 30
    EXPECT_EQ(one->get<Probe>()->other.get(), one->findChild("Tip"));
    EXPECT_EQ(two->get<Probe>()->other.get(), two->findChild("Tip"));
    EXPECT_EQ(one->get<Probe>()->creations, 1);
    EXPECT_EQ(w.spawn(TemplateRef{"Broken"}, {}, {}), nullptr);
    EXPECT_EQ(w.spawn(TemplateRef{"Nope"}, {}, {}), nullptr);
}

TEST_F(SceneBuild, DumpShowsFieldsAsAFileWouldWriteThem) {
    ASSERT_TRUE(loaded);
    World& w = t.world();
    at(w, "L/Tip")->get<Target>()->hits = 3;
    nlohmann::ordered_json d = dumpWorld(w);
    const nlohmann::ordered_json* a = nullptr;
    const nlohmann::ordered_json* tip = nullptr;
    for (auto& o : d["objects"]) {
        if (o["path"] == "A") a = &o;
        if (o["path"] == "L/Tip") tip = &o;
    }
    ASSERT_TRUE(a && tip);
    EXPECT_EQ((*a)["tag"], "Player");
    EXPECT_EQ((*a)["shown"], true);
    EXPECT_NEAR((*a)["position"][1].get<float>(), 2, 1e-5);
    const auto& f = (*a)["components"][0]["fields"];
    EXPECT_EQ((*a)["components"][0]["kind"], "Probe");
    EXPECT_EQ(f["count"], -7);
    EXPECT_EQ(f["label"], "Çalış");
    EXPECT_EQ(f["other"], "L/Tip");
    EXPECT_EQ(f["target"], (nlohmann::ordered_json{{"object", "L/Tip"}, {"component", "Target"}}));
    EXPECT_EQ(f["spawn"], "Good");
    EXPECT_EQ(f["list"], (nlohmann::ordered_json{4, 5}));
    EXPECT_EQ(f["tunes"][1]["clip"], "Grunt");
    EXPECT_EQ(f["onClick"][0], (nlohmann::ordered_json{{"object", "L/Tip"}, {"component", "Target"}, {"op", "Hit"}}));
    EXPECT_EQ(f["pace"], "fast");
    EXPECT_EQ(f["started"], true);
    EXPECT_EQ((*tip)["components"][0]["fields"]["hits"], 3);

    // A removed target dumps as null, as the Ref reads as none.
    w.remove(*at(w, "L"));
    t.step(1);
    nlohmann::ordered_json after = dumpWorld(w);
    for (auto& o : after["objects"])
        if (o["path"] == "A") {
            EXPECT_TRUE(o["components"][0]["fields"]["other"].is_null());
            EXPECT_TRUE(o["components"][0]["fields"]["target"].is_null());
            EXPECT_TRUE(o["components"][0]["fields"]["onClick"][0]["object"].is_null());
        }
}

}  // namespace
}  // namespace sidearm
