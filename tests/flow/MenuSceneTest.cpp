// The shipped menu scene as a player meets it: the level select, PLAY, the paid start, the shop,
// the settings and the quit question, all through the scene's own buttons.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/ComponentList.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/World.hpp"
#include "flow/Menu.hpp"
#include "flow/Upgrade.hpp"
#include "host/Button.hpp"
#include "host/Image.hpp"
#include "host/Log.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// Starts the shipped menu from a chosen save: bwin is the highest level won, coins the balance.
// The constructor ends with one frame, so a test begins with a menu that has started up.
struct ShippedMenu {
    World world{sidearm::test::gameConfig()};
    std::vector<std::string> problems;  // warnings and errors

    explicit ShippedMenu(std::int32_t bwin = 0, std::int32_t coins = 0) {
        world.log().addSink([this](LogLevel l, std::string_view t) {
            // Everything above Info is kept, so the first test can demand that the shipped scene
            // loads without a single warning.
            if (l != LogLevel::Info) problems.emplace_back(t);
        });
        // The save must be written before the load, because the menu opens its level buttons from
        // bwin while it starts.
        world.store().write("bwin", bwin);
        world.store().write("cointp", coins);
        EXPECT_TRUE(world.loadSceneNow("Menu"));
        world.frame(1.f / 60);
    }
    // Follows a full path from the scene's roots, one name per level: "Canvas/Levels/2" looks in
    // the roots, then in the children of Canvas, then in those of Levels. A missing step or an
    // empty path gives null. Among siblings with the same name the last one wins.
    Object* at(std::string_view path) const {
        const std::vector<Object*>* list = &world.roots();
        Object* found = nullptr;
        while (!path.empty()) {
            const auto cut = path.find('/');
            const std::string_view part = path.substr(0, cut);
            found = nullptr;
            for (Object* o : *list)
                if (o->name() == part) found = o;
            if (!found) return nullptr;
            list = &found->children();
            path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
        }
        return found;
    }
    // A tap on a button, as the player's finger gives it; false when it is not there, or not selectable
    // and with nothing to say about it.
    bool tap(std::string_view path) {
        Object* o = at(path);
        Button* b = o ? o->get<Button>() : nullptr;
        // A button that isn't interactable can still be tapped if it has onRefused handlers, which
        // is how locked levels explain themselves. Tests use the returned bool to tell such a
        // button from one that is simply dead.
        if (!b || !(b->interactable || !b->onRefused.empty()) || !o->shown()) return false;
        b->press();
        b->release(true);
        return true;
    }
    bool shown(std::string_view path) const { return at(path)->shown(); }
    std::string text(std::string_view path) const { return at(path)->get<Text>()->text; }
    std::int32_t coins() { return world.store().read("cointp"); }
    // Ends the frame, where a requested load happens.
    std::string sceneAfterFrame() {
        world.frame(1.f / 60);
        return world.activeSceneName();
    }
};

TEST(MenuScene, AFreshInstallationOffersLevelOneAndPlayStartsItFree) {
    ShippedMenu m;
    EXPECT_TRUE(m.problems.empty()) << m.problems.front();
    Object* grid = m.at("Canvas/Levels");
    ASSERT_EQ(grid->children().size(), 20u);
    for (int i = 0; i < 20; ++i) {
        Object* b = grid->children()[static_cast<std::size_t>(i)];
        EXPECT_EQ(b->name(), std::to_string(i + 1));
        EXPECT_EQ(b->get<Button>()->interactable, i == 0) << b->name();
    }
    // 1.3 is the scale of the highlighted level, the one PLAY will start.
    EXPECT_EQ(grid->children()[0]->transform().localScale().x, 1.3f);
    for (const char* panel : {"ContinuePanel", "ShopPanel", "SettingsPanel", "QuitPanel"})
        EXPECT_FALSE(m.shown(std::string("Canvas/") + panel)) << panel;
    EXPECT_EQ(m.text("Canvas/CoinBar/Value"), "0");
    EXPECT_TRUE(m.at("Canvas/Levels/2/Lock")) << "locked levels show a padlock";
    EXPECT_FALSE(m.at("Canvas/Levels/1/Lock"));
    // The tap counts although the level is locked, since the button answers a refusal with the
    // notice. Neither a panel nor a level may open from it.
    EXPECT_TRUE(m.tap("Canvas/Levels/2"));
    EXPECT_TRUE(m.shown("Canvas/Notice"));
    EXPECT_EQ(m.text("Canvas/Notice"), "Level 2 is locked: win level 1 to open it");
    EXPECT_FALSE(m.shown("Canvas/ContinuePanel"));
    EXPECT_EQ(m.sceneAfterFrame(), "Menu");
    // 185 frames at 1/60 s are about 3.08 s, a little more than the three seconds the notice
    // stays.
    for (int i = 0; i < 185; ++i) m.world.frame(1.f / 60);
    EXPECT_FALSE(m.shown("Canvas/Notice")) << "gone after three seconds";
    EXPECT_TRUE(m.tap("Canvas/PlayButton"));
    EXPECT_EQ(m.sceneAfterFrame(), "b1");
    EXPECT_EQ(m.coins(), 0);
}

TEST(MenuScene, ALaterLevelCostsFiftyAndTheShopOpensWhenCoinsAreShort) {
    // With four levels won, level 5 is next and PLAY leads to the paid start, not straight into
    // the level.
    ShippedMenu m(4, 0);
    EXPECT_EQ(m.at("Canvas/Levels/5")->get<Image>()->color.g, 1) << "level 5 is next";
    EXPECT_TRUE(m.tap("Canvas/PlayButton"));
    EXPECT_TRUE(m.shown("Canvas/ContinuePanel"));
    EXPECT_EQ(m.text("Canvas/Notice"), "A level costs 50 coins to start; you have 0");
    m.world.frame(1.f / 60);
    // The pay button is unavailable with no coins, yet the tap below is accepted: its refusal
    // handler closes this panel and opens the shop.
    EXPECT_FALSE(m.at("Canvas/ContinuePanel/PayButton")->get<Button>()->interactable) << "shown unavailable";
    EXPECT_TRUE(m.tap("Canvas/ContinuePanel/PayButton"));  // still heard: it says why
    EXPECT_FALSE(m.shown("Canvas/ContinuePanel"));
    EXPECT_TRUE(m.shown("Canvas/ShopPanel")) << "0 coins: the shop instead";
    EXPECT_TRUE(m.shown("Canvas/Notice"));
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the notice and leaves the rest of its wording free.
    EXPECT_EQ(m.text("Canvas/Notice").rfind("Not enough coins: 50 to start, you have 0", 0), 0u);
    EXPECT_TRUE(m.tap("Canvas/ShopPanel/FreeButton"));
    EXPECT_EQ(m.coins(), 100);
    EXPECT_TRUE(m.tap("Canvas/ShopPanel/CloseButton"));
    m.world.frame(1.f / 60);
    EXPECT_EQ(m.text("Canvas/CoinBar/Value"), "100");

    EXPECT_TRUE(m.tap("Canvas/Levels/3"));  // a level won before, to play again
    EXPECT_TRUE(m.at("Canvas/ContinuePanel/PayButton")->get<Button>()->interactable);
    EXPECT_TRUE(m.tap("Canvas/ContinuePanel/PayButton"));
    // The free coins gave 100 and the start took 50. The money goes at the tap; the level loads at
    // the end of the frame.
    EXPECT_EQ(m.coins(), 50);
    EXPECT_EQ(m.sceneAfterFrame(), "b3");
}

TEST(MenuScene, TheShopSellsFromTheMenuDirectly) {
    ShippedMenu m(0, 650);
    EXPECT_TRUE(m.tap("Canvas/ShopButton"));
    ASSERT_TRUE(m.shown("Canvas/ShopPanel"));
    EXPECT_EQ(m.text("Canvas/ShopPanel/AmmoRow/Price"), "200 coins");
    m.world.frame(1.f / 60);
    EXPECT_TRUE(m.at("Canvas/ShopPanel/ReloadRow/ReloadBuy")->get<Button>()->interactable);
    EXPECT_TRUE(m.tap("Canvas/ShopPanel/AmmoRow/AmmoBuy"));
    // The price grows with the level owned: 650 - 200 leaves 450, then 450 - 400 leaves 50. The
    // third step costs 600, so the next tap finds the button unavailable.
    EXPECT_TRUE(m.tap("Canvas/ShopPanel/AmmoRow/AmmoBuy"));
    EXPECT_FALSE(m.tap("Canvas/ShopPanel/AmmoRow/AmmoBuy")) << "600 more than the 50 left: shown unavailable";
    // No frame has run since the purchases, so buying ammo must itself refresh the other rows:
    // reload, still 200, can't be paid from 50.
    EXPECT_FALSE(m.at("Canvas/ShopPanel/ReloadRow/ReloadBuy")->get<Button>()->interactable) << "200 for 50";
    EXPECT_EQ(m.world.store().read("ammocp"), 2);
    EXPECT_EQ(m.coins(), 50);
    EXPECT_EQ(m.text("Canvas/ShopPanel/AmmoRow/Price"), "600 coins");
    // Two levels are owned and Pip1 is lit while Pip2 is not, so the pips are numbered from 0.
    EXPECT_TRUE(m.shown("Canvas/ShopPanel/AmmoRow/Pip1"));
    EXPECT_FALSE(m.shown("Canvas/ShopPanel/AmmoRow/Pip2"));
    EXPECT_EQ(m.text("Canvas/ShopPanel/HealthRow/Price"), "200 coins");

    // A purchase in the very frame the shop first shows starts from the stored level.
    ShippedMenu quick(0, 1000);
    // Written after the menu has started, so the shop has to read the level when it opens and not
    // keep an earlier value. From level 3 the next step costs 800, which leaves 200 of 1000.
    quick.world.store().write("health", 3);
    EXPECT_TRUE(quick.tap("Canvas/ShopButton"));
    EXPECT_TRUE(quick.tap("Canvas/ShopPanel/HealthRow/HealthBuy"));
    EXPECT_EQ(quick.world.store().read("health"), 4);
    EXPECT_EQ(quick.coins(), 200);
}

TEST(MenuScene, SettingsAndTheQuitQuestion) {
    ShippedMenu m;
    EXPECT_TRUE(m.tap("Canvas/SettingsButton"));
    EXPECT_TRUE(m.tap("Canvas/PlayButton"));  // its Return key reaches it under the panel
    // The tap above returns true because the button does take the press; it is the menu that must
    // ignore it while a panel is open.
    EXPECT_FALSE(m.world.loadPending()) << "an open panel keeps PLAY from starting a level";
    EXPECT_EQ(m.text("Canvas/SettingsPanel/MusicRow/Value"), "100%");
    EXPECT_TRUE(m.tap("Canvas/SettingsPanel/MusicRow/Down"));
    EXPECT_TRUE(m.tap("Canvas/SettingsPanel/ShakeRow/Toggle"));
    EXPECT_EQ(m.text("Canvas/SettingsPanel/MusicRow/Value"), "90%");
    EXPECT_EQ(m.text("Canvas/SettingsPanel/ShakeRow/Toggle/Value"), "Off");
    EXPECT_EQ(m.world.store().read("musicVolume"), 90);
    EXPECT_EQ(m.world.store().read("cameraShake"), 0);

    // Escape works as a button of the scene. With a panel open it closes that panel; with none
    // open it brings up the quit question.
    EXPECT_TRUE(m.tap("Canvas/EscapeKey"));
    EXPECT_FALSE(m.shown("Canvas/SettingsPanel")) << "Escape closes the panel on top";
    EXPECT_TRUE(m.tap("Canvas/EscapeKey"));
    EXPECT_TRUE(m.shown("Canvas/QuitPanel")) << "then asks before quitting";
    EXPECT_TRUE(m.tap("Canvas/QuitPanel/NoButton"));
    // Answering no must leave nothing behind that ends the game later. Only the yes button, after
    // one more frame, may set the request.
    EXPECT_FALSE(m.world.quitRequested());
    EXPECT_TRUE(m.tap("Canvas/QuitButton"));
    EXPECT_TRUE(m.tap("Canvas/QuitPanel/YesButton"));
    m.world.frame(1.f / 60);
    EXPECT_TRUE(m.world.quitRequested());
}

TEST(MenuScene, ALevelButtonNotNamedForItsLevelIsRefusedAtLoad) {
    ComponentRegistry registry;
    registerAllComponents(registry);
    // The loader is used without a World: the text is checked against the registered components
    // and no scene is started. The registry is filled first so that Button and Menu are known to
    // it.
    SceneLoader loader(registry, SIDEARM_CONTENT_DIR);
    // Builds a small scene from a comma-separated list. Each name becomes a child of Grid with a
    // Button, "gap" becomes a child without one, and the Menu object refers to Grid by name.
    auto scene = [](const std::string& names) {
        std::string children;
        for (std::size_t at = 0; at < names.size();) {
            // The last name has no comma after it, so npos is cut down to the length. For
            // "1,gap,3" at runs 0, 2, 6 and then 8, which is past the end and stops the loop.
            const std::size_t end = std::min(names.find(',', at), names.size());
            const std::string n = names.substr(at, end - at);
            if (!children.empty()) children += ",";
            children += n == "gap" ? R"({"name": "gap"})" : R"({"name": ")" + n + R"(", "components": {"Button": {}}})";
            at = end + 1;
        }
        return R"({"objects": [{"name": "Grid", "children": [)" + children +
               R"(]}, {"name": "Menu", "components": {"Menu": {"buttons": "Grid"}}}]})";
    };
    // The position in the grid decides the level, and a gap uses up a position: in "1,gap,3" the
    // last button is rightly "3". The name must be the exact number, so "01" is refused, and for
    // "1,3,2" the first wrong button is the one reported.
    const struct {
        std::string names;
        const char* error;  // null: the file is sound
    } cases[] = {
        {"1,2,3", nullptr},
        {"1,gap,3", nullptr},
        {"1,2,x",
         "m.json: object Grid/x: a level button must be named for its level: \"3\" here, not \"x\" (component Menu on Menu)"},
        {"1,3,2",
         "m.json: object Grid/3: a level button must be named for its level: \"2\" here, not \"3\" (component Menu on Menu)"},
        {"01",
         "m.json: object Grid/01: a level button must be named for its level: \"1\" here, not \"01\" (component Menu on Menu)"},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21",
         "m.json: object Grid/21: level button 21 is past the last level, 20 (component Menu on Menu)"},
    };
    for (auto& c : cases) {
        std::string error;
        // A null result means the text was refused. The exact message is compared only for the
        // refused cases.
        const bool ok = loader.checkText(scene(c.names), "m.json", error) != nullptr;
        EXPECT_EQ(ok, c.error == nullptr) << c.names << ": " << error;
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
}

}  // namespace
}  // namespace sidearm
