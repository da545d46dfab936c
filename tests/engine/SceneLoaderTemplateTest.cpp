// Template parameters and the components and children an instance adds, built; and what a file may ask at load: placements within
// bounds and no more physics bodies and colliders than the physics holds, template contents counted.
#include <gtest/gtest.h>

#include <string>

#include "app/ComponentList.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/LoaderProbes.hpp"
#include "engine/PhysicsLimits.hpp"
#include "engine/SceneLoader.hpp"
#include "host/Object.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

const std::string kBoundsContent = SIDEARM_FIXTURES_DIR "/scenes";

TEST(TemplateParameters, EachInstanceGetsItsValuesAndTheRestKeepTheirDefaults) {
    test::TestWorld t("params", WorldConfig{.contentDir = kBoundsContent});
    probes::registerProbes(t->registry());
    ASSERT_TRUE(t->loadSceneFile(kBoundsContent + "/Params.json"));
    World& w = t.world();
    auto probeAt = [&](const char* name, const char* child = nullptr) {
        Object* o = w.findByName(name);
        if (o && child) o = o->findChild(child);
        return o ? o->get<probes::Probe>() : nullptr;
    };
    probes::Probe* plain = probeAt("Plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->count, 3);
    EXPECT_EQ(plain->label, "plain");
    EXPECT_EQ(plain->v2, (Vec2{1, 2}));
    EXPECT_EQ(probeAt("Plain", "Tip")->list, (std::vector<std::int32_t>{3, 1}));  // a parameter inside an array

    // One parameter feeds every setting it stands in, the root's and a child's alike; paths still resolve in the copy.
    probes::Probe* given = probeAt("Given");
    EXPECT_EQ(given->label, "given");
    EXPECT_EQ(given->count, 3);
    EXPECT_EQ(given->v2, (Vec2{5, 6}));
    EXPECT_EQ(probeAt("Given", "Tip")->v2, (Vec2{5, 6}));
    EXPECT_EQ(given->other.get(), w.findByName("Given")->findChild("Tip"));
    EXPECT_EQ(plain->label, "plain");  // the other instance is untouched

    // An added component comes after the root's own, and the scene can name it.
    auto& comps = w.findByName("Given")->components();
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_TRUE(dynamic_cast<probes::Probe*>(comps[0].get()));
    EXPECT_TRUE(dynamic_cast<probes::Target*>(comps[1].get()));
    EXPECT_EQ(probeAt("Caller")->onClick.at(0).object.get(), w.findByName("Given"));
    // So does an added child, whose paths resolve where the instance is written.
    const auto& kids = w.findByName("Given")->children();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0]->name(), "Tip");
    EXPECT_EQ(kids[1]->name(), "Extra");
    EXPECT_EQ(kids[1]->get<probes::Probe>()->other.get(), w.findByName("Caller"));

    // A template hands its own parameter on to a template inside it, default or given.
    EXPECT_EQ(w.findByName("Wrapped")->findChild("Inner")->get<probes::Probe>()->count, 11);
    EXPECT_EQ(w.findByName("Rewrapped")->findChild("Inner")->get<probes::Probe>()->count, 12);

    // A spawned copy has no instance to give values: the defaults.
    Object* spawned = w.spawn(TemplateRef{"Labelled"}, {}, Quat::identity());
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->get<probes::Probe>()->label, "plain");
}

// A template may name the scene's objects from its top ("/Hud/Bar"): resolved where each instance is
// placed, however deep, and forwards like any scene path.
TEST(TemplateScenePaths, ResolveInTheSceneAnInstanceIsPlacedIn) {
    test::TestWorld t("wired", WorldConfig{.contentDir = kBoundsContent});
    probes::registerProbes(t->registry());
    ASSERT_TRUE(t->loadSceneFile(kBoundsContent + "/Wired.json"));
    World& w = t.world();
    Object* bar = w.findByName("Bar");
    for (Object* o : {w.findByName("W"), w.findByName("Outer")->findChild("Deep")}) {
        ASSERT_TRUE(o);
        auto* p = o->get<probes::Probe>();
        EXPECT_EQ(p->other.get(), bar);
        EXPECT_EQ(p->target.get(), bar->get<probes::Target>());
        EXPECT_EQ(p->onClick.at(0).object.get(), w.findByName("Hud"));
    }
    // A spawned copy finds them in the scene as it stands; one that is not there reads as none.
    Object* spawned = w.spawn(TemplateRef{"Wired"}, {}, Quat::identity());
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->get<probes::Probe>()->target.get(), bar->get<probes::Target>());
    w.remove(*w.findByName("Hud"));
    t.step();
    EXPECT_EQ(w.spawn(TemplateRef{"Wired"}, {}, Quat::identity())->get<probes::Probe>()->other.get(), nullptr);
}

class LoadBounds : public ::testing::Test {
protected:
    LoadBounds() {
        registerAllComponents(registry);
        probes::registerProbes(registry);
    }
    std::string fault(const std::string& text) {
        std::string error;
        return loader.checkText(text, "t.json", error) ? "(accepted)" : error;
    }
    static std::string placed(const std::string& name, std::size_t times) {
        std::string s = R"({"objects": [)";
        for (std::size_t i = 0; i < times; ++i) s += std::string(i ? "," : "") + R"({"template": ")" + name + R"("})";
        return s + "]}";
    }
    ComponentRegistry registry;
    SceneLoader loader{registry, kBoundsContent};
};

TEST_F(LoadBounds, TemplateFaultsNameTheInstance) {
    const std::string L = kBoundsContent + "/templates/";
    const struct {
        const char* what;
        std::string text, error;
    } cases[] = {
        {"a parameter the template lacks", R"({"objects": [{"template": "Labelled", "parameters": {"colour": 1}}]})",
         "t.json: object #0: template \"Labelled\" has no parameter \"colour\""},
        {"a value that does not suit its setting", R"({"objects": [{"template": "Labelled", "parameters": {"count": "x"}}]})",
         "t.json: object #0: template \"Labelled\" with these parameters: " + L +
             "Labelled.json: object Labelled: component Probe: setting count (parameter \"count\"): expected integer, "
             "got text "
             "\"x\""},
        {"a parameter named in a scene", R"({"objects": [{"name": "A", "components": {"Probe": {"count": {"$": "n"}}}}]})",
         "t.json: object A: component Probe: setting count: unknown parameter \"n\""},
        {"passing on a parameter a scene has not",
         R"({"objects": [{"template": "Labelled", "parameters": {"count": {"$": "n"}}}]})",
         "t.json: object #0: parameter \"count\": unknown parameter \"n\""},
        {"a scene path the scene lacks", R"({"objects": [{"template": "Wired", "name": "W"}]})",
         "t.json: object W: component Probe: setting other: no object at path \"/Hud/Bar\" in the scene"},
        {"a scene path the scene overrides need not resolve",
         R"({"objects": [{"template": "Wired", "overrides": {"Probe": {"other": null, "target": null, "onClick": []}}}]})",
         "(accepted)"},
        {"a scene path to an object without the kind",
         R"({"objects": [{"name": "Hud", "children": [{"name": "Bar", "components": {"Target": {}}}]}, {"template": "WiredInside"}]})",
         "t.json: object WiredInside/Deep: component Probe: setting onClick: object \"/Hud\" has no Target"},
        {"a parameter's value naming parameters", R"({"objects": [{"template": "Circular"}]})",
         "t.json: object #0: template \"Circular\" is faulty: " + L +
             "Circular.json: object Circular: component Probe: setting list (parameter \"a\")[0]: a parameter's value names "
             "parameter \"b\""},
        {"parameters on a plain object", R"({"objects": [{"name": "A", "parameters": {}}]})",
         "t.json: object A: \"parameters\" belongs to a template's root and to template instances"},
    };
    for (const auto& c : cases) EXPECT_EQ(fault(c.text), c.error) << c.what;
}

TEST_F(LoadBounds, APlacementOutOfAllReasonIsRefusedNamingObjectAndField) {
    const struct {
        const char* object;
        std::string error;
    } cases[] = {
        {R"({"name": "A", "position": [0, 2000000, 0]})", "t.json: object A: \"position\": y is 2000000, outside ±1000000"},
        {R"({"name": "A", "rotation": [-1e300, 0, 0]})", "t.json: object A: \"rotation\": x is -1e300, outside ±1000000"},
        {R"({"name": "A", "scale": [1, 1, 1e39]})", "t.json: object A: \"scale\": z is 1e39, outside ±1000000"},
        {R"({"name": "A", "children": [{"name": "B", "scale": [1e7, 1, 1]}]})",
         "t.json: object A/B: \"scale\": x is 1e7, outside ±1000000"},
        {R"({"template": "Good", "name": "G", "position": [0, 0, -1e20]})",
         "t.json: object G: \"position\": z is -1e20, outside ±1000000"},
        {R"({"name": "A", "position": [1000000, -1000000, 0.5]})", "(accepted)"},
    };
    for (const auto& c : cases) EXPECT_EQ(fault(std::string(R"({"objects": [)") + c.object + "]}"), c.error) << c.object;
}

TEST_F(LoadBounds, PhysicsPastItsCapsIsRefusedWithTheCountAndTheCap) {
    // Per instance: Bodies10 ten bodies without colliders, Colliders10 one body with ten colliders,
    // Statics10 ten collider-only objects (each its own static body).
    const struct {
        const char* name;
        std::size_t bodies, fixtures;
    } cases[] = {{"Bodies10", 10, 0}, {"Colliders10", 1, 10}, {"Statics10", 10, 10}};
    for (const auto& c : cases) {
        std::size_t most = kMaxBodies / c.bodies;
        if (c.fixtures) most = std::min(most, kMaxFixtures / c.fixtures);
        EXPECT_EQ(fault(placed(c.name, most)), "(accepted)") << c.name;
        const std::size_t bodies = (most + 1) * c.bodies, fixtures = (most + 1) * c.fixtures;
        const std::string error = bodies > kMaxBodies ? "t.json: " + std::to_string(bodies) + " physics bodies, more than the " +
                                                            std::to_string(kMaxBodies) + " a scene may hold"
                                                      : "t.json: " + std::to_string(fixtures) + " colliders, more than the " +
                                                            std::to_string(kMaxFixtures) + " a scene may hold";
        EXPECT_EQ(fault(placed(c.name, most + 1)), error) << c.name;
    }
}

}  // namespace
}  // namespace sidearm
