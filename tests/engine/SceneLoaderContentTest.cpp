// The game's own scene and template files must pass the checks with the game's registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/SceneLoader.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

TEST(GameContent, EveryListedSceneAndEveryTemplateChecksClean) {
    test::TestWorld t;
    SceneLoader& loader = t->loader();
    ASSERT_FALSE(loader.sceneList().empty());
    for (const std::string& name : loader.sceneList()) {
        std::string error;
        EXPECT_TRUE(loader.check(loader.scenePath(name), error)) << error;
    }
    for (const auto& entry : std::filesystem::directory_iterator(t->contentDir() + "/templates")) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string(), error;
        EXPECT_TRUE(loader.instantiate(TemplateRef{name}, {}, {}, error)) << error;
    }
    // The sandboxes stand outside the scene list and are loaded by path.
    int sandboxes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(t->contentDir() + "/sandbox")) {
        if (entry.path().extension() != ".json" || entry.path().stem().string().ends_with("-input")) continue;
        std::string error;
        EXPECT_TRUE(loader.check(entry.path().string(), error)) << error;
        ++sandboxes;
    }
    EXPECT_GT(sandboxes, 0);
}

}  // namespace
}  // namespace sidearm
