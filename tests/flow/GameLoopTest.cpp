// The loop a player lives in, from a fresh store, replayed headless through the frame driver as
// recorded: level 1 is won (its recorded finishing run), the menu then has level 2 open and
// highlighted, the coins buy a magazine upgrade in the shop, and level 2 starts with 20 rounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioManager.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "game/Keys.hpp"
#include "host/Button.hpp"
#include "host/Image.hpp"
#include "host/Store.hpp"
#include "platform/FrameDriver.hpp"
#include "player/Player.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

constexpr float kFrame = 1.0f / 60;

std::unique_ptr<FrameDriver> replay(World& world, const std::string& file) {
    RunOptions options;
    options.headless = true;
    options.inputFile = std::string(SIDEARM_FIXTURES_DIR) + "/" + file;
    auto driver = std::make_unique<FrameDriver>(world, options);
    EXPECT_EQ(driver->prepare(), 0) << file;
    return driver;
}

TEST(GameLoop, WinLevelOneBuyAMagazineAndStartLevelTwoWithTwentyRounds) {
    PlayerStats::instance = nullptr;
    GameMaster::gm = nullptr;
    AudioManager::instance = nullptr;
    World world{sidearm::test::gameConfig()};
    std::vector<std::string> errors;
    world.log().addSink([&](LogLevel l, std::string_view t) {
        if (l == LogLevel::Error) errors.emplace_back(t);
    });
    Store& store = world.store();
    ASSERT_TRUE(world.loadSceneNow("b1"));

    // 1. Level 1 is won.
    auto run = replay(world, "levels/b1-input.json");
    while (store.read(kWinKey) == 0 && run->clock() < 400) run->frame(kFrame, {1280, 720});
    ASSERT_EQ(store.read(kWinKey), 1);
    const std::int32_t earned = store.read(kCoinKey);
    EXPECT_GT(earned, 0) << "the level paid coins";

    // To the menu from the win panel, then the shop and level 2, as recorded (one script a scene).
    auto toMenu = replay(world, "flow/loop-to-menu-input.json");
    while (world.activeSceneName() != "Menu" && toMenu->clock() < 2) toMenu->frame(kFrame, {1280, 720});
    ASSERT_EQ(world.activeSceneName(), "Menu");
    auto menu = replay(world, "flow/loop-menu-input.json");
    menu->frame(kFrame, {1280, 720});

    // 2. Level 2 is open and highlighted; level 3 is not open.
    Object* levels = world.findByName("Levels");
    ASSERT_NE(levels, nullptr);
    Object* two = levels->findChild("2");
    EXPECT_TRUE(levels->findChild("1")->get<Button>()->interactable);
    EXPECT_TRUE(two->get<Button>()->interactable);
    EXPECT_FALSE(levels->findChild("3")->get<Button>()->interactable);
    EXPECT_EQ(two->transform().localScale().x, 1.3f);
    EXPECT_EQ(two->get<Image>()->color.g, 1);
    EXPECT_NE(levels->findChild("1")->get<Image>()->color.g, 1);

    // 3. Three presses of "Free +100" on top of the level's own coins, and a magazine upgrade (200) is bought.
    const std::int32_t held = earned + 300;
    while (store.read(kAmmoKey) == 0 && menu->clock() < 4) menu->frame(kFrame, {1280, 720});
    EXPECT_EQ(store.read(kAmmoKey), 1);
    EXPECT_EQ(store.read(kCoinKey), held - 200);

    // 4. PLAY offers level 2 for 50 coins, paid; level 2 starts with a magazine of 20.
    while (world.activeSceneName() != "b2" && menu->clock() < 6) menu->frame(kFrame, {1280, 720});
    ASSERT_EQ(world.activeSceneName(), "b2");
    EXPECT_EQ(store.read(kCoinKey), held - 250);
    menu->frame(kFrame, {1280, 720});
    Player* player = world.findByName("Player")->get<Player>();
    EXPECT_EQ(player->ammo, 20);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace sidearm
