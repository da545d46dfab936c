/*
 * Buys upgrades in a small menu world and checks what each purchase leaves in the store, on the
 * price labels and in the pips. The Shop fixture wires the component's labels and pips, then
 * start() runs the first frame; stored levels must be written before start(), while coins may be
 * set just before a purchase. The order of writes is checked by a second world whose store is
 * wrapped by a recorder.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/World.hpp"
#include "flow/Upgrade.hpp"
#include "host/Log.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"

namespace sidearm {
namespace {

// The shop panel: four price labels and four rows of five hidden pips.
struct Shop {
    World world;
    std::vector<std::pair<LogLevel, std::string>> writes;  // store writes and warnings, in order
    Upgrade* shop = nullptr;

    Shop() {
        // Only warnings pass this filter, so an empty list means that none was logged. The sink
        // holds this, so a Shop must stay where it was built.
        world.log().addSink([this](LogLevel l, std::string_view t) {
            if (l == LogLevel::Warning) writes.emplace_back(l, std::string(t));
        });
        world.startEmptyScene("Menu");
        Object& panel = world.createObject("Shop");
        shop = &panel.add<Upgrade>();
        // Fills the component's label and pip list by reference, before its first frame. Pips
        // start hidden, so one found shown later was shown by Upgrade.
        auto row = [&](const char* name, Ref<Text>& label, std::vector<Ref<Object>>& pips) {
            Object& r = world.createObject(name, &panel);
            label = &world.createObject("Price", &r).add<Text>();
            for (int i = 0; i < 5; ++i) {
                Object& pip = world.createObject("Pip" + std::to_string(i), &r);
                pip.setShown(false);
                pips.emplace_back(&pip);
            }
        };
        row("Health", shop->healthTxt, shop->healthList);
        row("Ammo", shop->ammocpTxt, shop->ammocpList);
        row("Mines", shop->landmineTxt, shop->landmineList);
        row("Reload", shop->rspeedTxt, shop->rspeedList);
    }
    void start() {
        world.runPendingCreation();
        world.frame(1.f / 60);
    }
    int pipsShown(const std::vector<Ref<Object>>& pips) const {
        int n = 0;
        for (auto& p : pips) n += p->shownSelf() ? 1 : 0;
        return n;
    }
    Store& store() { return world.store(); }
};

TEST(Upgrade, AFreshShopPricesEveryTrackAt200AndShowsNoPip) {
    Shop s;
    s.start();
    for (Text* t : {s.shop->healthTxt.get(), s.shop->ammocpTxt.get(), s.shop->landmineTxt.get(), s.shop->rspeedTxt.get()})
        EXPECT_EQ(t->text, "200 coins");
    for (auto* pips : {&s.shop->healthList, &s.shop->ammocpList, &s.shop->landmineList, &s.shop->rspeedList})
        EXPECT_EQ(s.pipsShown(*pips), 0);
    EXPECT_TRUE(s.writes.empty());
}

TEST(Upgrade, APurchaseNeedsTheNextLevelsPrice) {
    // The next level costs 200 * (level + 1): from level 1 it is 400, so 399 coins buy nothing and
    // 400 leave 0. The label then shows the price of the level after, 600.
    const struct {
        std::int32_t level, coins;
        std::int32_t levelAfter, coinsAfter;
        const char* label;
    } cases[] = {
        {1, 399, 1, 399, "400 coins"},  // short by one
        {1, 400, 2, 0, "600 coins"},    {4, 1000, 5, 0, "FULL"},
        {5, 100000, 5, 100000, "FULL"},  // a full track sells nothing whatever the balance
        {0, 200, 1, 0, "400 coins"},
    };
    // Each track alike, through its own operation and key.
    const struct {
        // Pointers to members let one loop run the five cases on each track; a track wired to
        // another's key, label or pips would fail here.
        const char* key;
        void (Upgrade::*buy)();
        std::int32_t Upgrade::*level;
        Ref<Text> Upgrade::*label;
        std::vector<Ref<Object>> Upgrade::*pips;
    } tracks[] = {
        {"health", &Upgrade::HealthUpgrade, &Upgrade::health, &Upgrade::healthTxt, &Upgrade::healthList},
        {"ammocp", &Upgrade::AmmoUpgrade, &Upgrade::ammocp, &Upgrade::ammocpTxt, &Upgrade::ammocpList},
        {"landmine", &Upgrade::LandMineUpgrade, &Upgrade::landmine, &Upgrade::landmineTxt, &Upgrade::landmineList},
        {"rspeed", &Upgrade::SpeedUpgrade, &Upgrade::rspeed, &Upgrade::rspeedTxt, &Upgrade::rspeedList},
    };
    for (auto t : tracks)
        for (auto c : cases) {
            Shop s;
            s.store().write(t.key, c.level);
            s.start();
            s.store().write("cointp", c.coins);  // read at the start of the purchase, not before
            (s.shop->*t.buy)();
            EXPECT_EQ(s.store().read(t.key), c.levelAfter) << t.key << " " << c.level << "/" << c.coins;
            EXPECT_EQ(s.shop->*t.level, c.levelAfter);
            EXPECT_EQ(s.store().read("cointp"), c.coinsAfter) << t.key << " " << c.level << "/" << c.coins;
            EXPECT_EQ(s.pipsShown(s.shop->*t.pips), c.levelAfter) << t.key;
            EXPECT_EQ((s.shop->*t.label)->text, c.label) << t.key;
        }
}

TEST(Upgrade, ALevelIsWrittenBeforeTheBalanceAndBothBeforeTheDisplay) {
    // Notes each write with the label's text at that moment, then passes it on. An old price in
    // the note proves that the display had not yet changed.
    struct Spy final : Store {
        Store& inner;
        Text* label;
        std::vector<std::string> order;
        explicit Spy(Store& s, Text* l) : inner(s), label(l) {}
        std::int32_t read(std::string_view k) override { return inner.read(k); }
        void write(std::string_view k, std::int32_t v) override {
            order.push_back(std::string(k) + "=" + std::to_string(v) + " label " + label->text);
            inner.write(k, v);
        }
        void commit() override {}
    };
    Shop s;
    s.start();
    // The spy wraps the first shop's store and watches its label, which the second world's Upgrade
    // shares. It is declared before spied so that it outlives the world using it.
    Spy spy(s.store(), s.shop->ammocpTxt.get());
    WorldConfig c;
    c.store = &spy;
    World spied(c);
    spied.startEmptyScene("Menu");
    auto& shop = spied.createObject("Shop").add<Upgrade>();
    shop.ammocpTxt = s.shop->ammocpTxt;
    spied.runPendingCreation();
    spied.frame(1.f / 60);
    // Written straight to the inner store, so the coins do not appear in the recorded order. A
    // price of 200 leaves 50.
    spy.inner.write("cointp", 250);
    shop.AmmoUpgrade();
    EXPECT_EQ(spy.order, (std::vector<std::string>{"ammocp=1 label 200 coins", "cointp=50 label 200 coins"}));
    EXPECT_EQ(shop.ammocpTxt->text, "400 coins");
}

TEST(Upgrade, StoredLevelsOutsideZeroToFiveAreClampedWithOneWarningEach) {
    Shop s;
    s.store().write("health", -4);
    s.store().write("ammocp", 9);
    // The lowest int32 would overflow if a price were worked out from it unclamped, as 200 *
    // (level + 1) does not fit.
    s.store().write("landmine", INT32_MIN);
    s.store().write("rspeed", 3);
    s.start();
    EXPECT_EQ(s.writes.size(), 3u);
    EXPECT_EQ(s.writes[0].second, "Upgrade: stored \"health\" -4 is outside 0..5; using 0");
    EXPECT_EQ(s.shop->healthTxt->text, "200 coins");
    EXPECT_EQ(s.shop->ammocpTxt->text, "FULL");
    EXPECT_EQ(s.pipsShown(s.shop->ammocpList), 5) << "never past the pips";
    EXPECT_EQ(s.pipsShown(s.shop->landmineList), 0);

    // Buying on a negative level costs the first level's price; it never pays the player.
    s.store().write("cointp", 150);
    // Both levels count as 0, so 150 coins are short of 200. Taken raw, -4 would give a price of
    // -600 and raise the balance.
    s.shop->HealthUpgrade();
    s.shop->LandMineUpgrade();
    EXPECT_EQ(s.store().read("cointp"), 150);
    s.store().write("cointp", 200);
    s.shop->HealthUpgrade();
    EXPECT_EQ(s.store().read("cointp"), 0);
    // The purchase counts up from the clamped 0, not from the stored -4.
    EXPECT_EQ(s.store().read("health"), 1);
    s.store().write("cointp", 5000);
    s.shop->AmmoUpgrade();
    EXPECT_EQ(s.store().read("cointp"), 5000);
    EXPECT_EQ(s.store().read("ammocp"), 9) << "a full track is not written";
}

TEST(Upgrade, AShortPipListShowsWhatItHas) {
    Shop s;
    // Only the display is cut short by the two pips; the price still follows level 4, 200 * 5 =
    // 1000.
    s.shop->rspeedList.resize(2);
    s.store().write("rspeed", 4);
    s.start();
    EXPECT_EQ(s.pipsShown(s.shop->rspeedList), 2);
    EXPECT_EQ(s.shop->rspeedTxt->text, "1000 coins");
}

}  // namespace
}  // namespace sidearm
