/*
 * Runs the Menu component on a hand-built MenuRig, so each rule can be tried with chosen saves and
 * button names. A test writes the store, calls start() and then calls the menu's methods directly,
 * reading the outcome from the store, the panels, the log and the pending load. The stored bwin
 * has to be written before start(), when the level buttons are opened. select() stands in for a
 * press, as LoadScene and FirstScene take the level from the selected object. Scene loads show
 * only after a further frame.
 */
#include <climits>

#include <gtest/gtest.h>

#include "ads/RewardedAds.hpp"
#include "flow/MenuRig.hpp"

namespace sidearm {
namespace {

using testing::MenuRig;

// The highlight is scale 1.3 on all axes plus opaque pure green. The rig gives its buttons another
// colour, so one the menu hasn't touched can't pass. Both parts must match, so a half-applied
// highlight counts as none.
bool highlighted(const Button* b) {
    const Vec3 s = b->transform().localScale();
    const Color c = b->object().get<Image>()->color;
    return s.x == 1.3f && s.y == 1.3f && s.z == 1.3f && c.r == 0 && c.g == 1 && c.b == 0 && c.a == 1;
}

TEST(Menu, LevelSelectOpensUpToTheLevelAfterTheHighestWon) {
    // The open count is bwin + 1 held between 1 and 20: 4 opens five levels, 19 opens all twenty.
    // At INT32_MAX adding 1 would overflow, so that case must behave like 57. Only values outside
    // 0 to 20 are warned about.
    const struct {
        std::int32_t bwin;
        int open;         // buttons 1..open are selectable
        int highlighted;  // the level highlighted, 0 for none
        bool warned;
    } cases[] = {
        {0, 1, 1, false},                                                   // a fresh installation
        {4, 5, 5, false},         {19, 20, 20, false}, {20, 20, 0, false},  // every level won: nothing left to play next
        {57, 20, 0, true},                                                  // past the last button
        {INT32_MAX, 20, 0, true}, {-3, 1, 1, true},                         // a damaged save opens level 1 as a fresh one does
        {INT32_MIN, 1, 1, true},
    };
    for (auto c : cases) {
        MenuRig rig;
        rig.store().write("bwin", c.bwin);
        rig.start();
        for (int level = 1; level <= 20; ++level) {
            const Button* b = rig.levels[static_cast<std::size_t>(level - 1)];
            EXPECT_EQ(b->interactable, level <= c.open) << c.bwin << " level " << level;
            EXPECT_EQ(highlighted(b), level == c.highlighted) << c.bwin << " level " << level;
            if (level != c.highlighted) {
                // 1 and 0.3 are the scale and the green the rig's buttons start with, so the menu
                // must leave every other button alone.
                EXPECT_EQ(b->transform().localScale().x, 1) << "the others keep the scene's state";
                EXPECT_EQ(b->object().get<Image>()->color.g, 0.3f);
            }
        }
        EXPECT_EQ(rig.count(LogLevel::Warning, "Menu: stored \"bwin\""), c.warned ? 1 : 0) << c.bwin;
        EXPECT_EQ(rig.store().read("bwin"), c.bwin) << "reading never rewrites the save";
    }
}

TEST(Menu, AChildWithoutAButtonKeepsItsPlaceInTheList) {
    MenuRig rig({"1", "-gap", "3"});
    rig.store().write("bwin", 1);
    rig.start();
    ASSERT_EQ(rig.menu->btn.size(), 3u);
    // The gap stays in the list as an empty reference. With one level won positions 1 and 2 open,
    // and if the gap were dropped "3" would move up to position 2 and open wrongly.
    EXPECT_FALSE(rig.menu->btn[1]);
    EXPECT_TRUE(rig.level("1")->interactable);
    EXPECT_FALSE(rig.level("3")->interactable) << "position 2 is the gap, not level 3";
}

TEST(Menu, ContinuePaysFiftyOrOpensTheShop) {
    const struct {
        std::int32_t coins, left;
        bool loads;
    } cases[] = {{49, 49, false}, {50, 0, true}, {0, 0, false}, {120, 70, true}};
    for (auto c : cases) {
        MenuRig rig;
        rig.store().write("cointp", c.coins);
        rig.store().write("bwin", 9);
        rig.start();
        rig.select(&rig.level("7")->object());
        rig.menu->LoadScene();
        EXPECT_EQ(rig.menu->bname, "7");
        EXPECT_TRUE(rig.cnt->shownSelf());
        rig.menu->Continue();
        EXPECT_EQ(rig.store().read("cointp"), c.left) << c.coins;
        EXPECT_EQ(rig.shop->shownSelf(), !c.loads) << c.coins;
        // After a payment the panel stays up until the frame replaces the scene; without enough
        // coins it closes and the shop takes its place.
        EXPECT_EQ(rig.cnt->shownSelf(), c.loads) << c.coins;
        EXPECT_EQ(rig.world.loadPending(), c.loads) << c.coins;
        rig.world.frame(1.f / 60);
        EXPECT_EQ(rig.world.activeSceneName(), c.loads ? "b7" : "Menu") << c.coins;
    }
}

TEST(Menu, ContinueChargesNothingForANameThatIsNoLevel) {
    // Nothing pressed yet, a button that stands for no level, and names the catalogue does not hold.
    for (const char* name : {"", "Quit", "0", "21", "07", "+3", "-1", "1 "}) {
        MenuRig rig({"1", "-x"});
        // 500 coins are more than enough, so a refusal here can only come from the name, not from
        // the price.
        rig.store().write("cointp", 500);
        rig.start();
        // The empty name stands for nothing being selected at all.
        if (*name) rig.select(&rig.world.createObject(name));
        rig.menu->LoadScene();
        rig.menu->Continue();
        EXPECT_EQ(rig.store().read("cointp"), 500) << '"' << name << '"';
        EXPECT_FALSE(rig.world.loadPending()) << name;
        EXPECT_FALSE(rig.cnt->shownSelf()) << "the panel closes, the player chooses again";
        EXPECT_FALSE(rig.shop->shownSelf());
        EXPECT_EQ(rig.count(LogLevel::Warning, "Menu: \""), 1) << name;
    }
}

TEST(Menu, FirstSceneStartsThePressedLevelFree) {
    MenuRig rig;
    // 30 coins wouldn't pay for a start, so reaching b1 with all 30 left shows that this way in is
    // free.
    rig.store().write("cointp", 30);
    rig.start();
    rig.select(&rig.level("1")->object());
    rig.menu->FirstScene();
    rig.world.frame(1.f / 60);
    EXPECT_EQ(rig.world.activeSceneName(), "b1");
    EXPECT_EQ(rig.store().read("cointp"), 30);

    MenuRig other;
    other.start();
    other.select(&other.world.createObject("Settings"));
    other.menu->FirstScene();
    EXPECT_FALSE(other.world.loadPending());
}

TEST(Menu, PlayNextPressesTheHighlightedLevel) {
    // Level 1 starts free, the later ones through the continue panel, as their buttons are bound.
    MenuRig rig;
    // The rig's buttons have no handlers of their own. PlayNext works through the button's click,
    // so the handlers must be bound first, by component and method name as a scene would do it.
    for (Button* b : rig.levels)
        b->onClick.push_back({Ref<Object>(&rig.menu->object()), "Menu", b->object().name() == "1" ? "FirstScene" : "LoadScene"});
    rig.store().write("bwin", 3);
    rig.start();
    rig.menu->PlayNext();
    // Nothing was selected by the test, so PlayNext itself must make level 4, the one after bwin
    // 3, the pressed button.
    EXPECT_EQ(rig.menu->bname, "4");
    EXPECT_TRUE(rig.cnt->shownSelf());

    MenuRig fresh;
    for (Button* b : fresh.levels) b->onClick.push_back({Ref<Object>(&fresh.menu->object()), "Menu", "FirstScene"});
    fresh.start();
    fresh.menu->PlayNext();
    fresh.world.frame(1.f / 60);
    EXPECT_EQ(fresh.world.activeSceneName(), "b1");
}

TEST(Menu, CoinDisplayAndFreeCoins) {
    MenuRig rig;
    rig.start();
    EXPECT_EQ(rig.coins->text, "0");
    for (int i = 0; i < 3; ++i) rig.menu->FakeCoin();
    EXPECT_EQ(rig.store().read("cointp"), 300);
    rig.world.frame(1.f / 60);
    EXPECT_EQ(rig.coins->text, "300");

    // Only 30 below the limit, so the 100 free coins would overflow by 70.
    rig.store().write("cointp", INT32_MAX - 30);
    rig.world.frame(1.f / 60);
    rig.menu->FakeCoin();
    EXPECT_EQ(rig.store().read("cointp"), INT32_MAX) << "saturates instead of wrapping to a debt";
}

TEST(Menu, WatchAdsAsksTheRewardedAdvert) {
    MenuRig rig;
    auto& rewarded = rig.world.createObject("Rewarded").add<RewardedAds>();
    rig.menu->ra = &rewarded;
    rig.start();
    // Drops what was logged at start-up, so the count below holds only what WatchAds causes.
    rig.lines.clear();
    rig.menu->WatchAds();  // the default service never loads: the advert is not ready
    EXPECT_EQ(rig.count(LogLevel::Warning, "Reklam henüz hazır değil."), 1);
}

}  // namespace
}  // namespace sidearm
