// The gun, the reload countdown and its displays, the land mines, and the upgrade tables behind them.
#include <gtest/gtest.h>

#include "SoldierRig.hpp"
#include "engine/AudioOut.hpp"
#include "game/Keys.hpp"
#include "player/MineControl.hpp"

namespace sidearm::playertest {
namespace {

int plays(World& w, std::string_view clip) {
    auto* rec = dynamic_cast<RecordingAudio*>(&w.audio());
    int n = 0;
    if (rec)
        for (auto& e : rec->events())
            if (!e.stop && e.clip == clip) ++n;
    return n;
}

TEST(PlayerUpgrades, MagazineFromTheStoredLevel) {
    struct Case {
        int level;
        int ammo;
        const char* line;  // null: nothing logged
    };
    for (Case c : {Case{0, 15, "ammo 15"}, Case{1, 20, "ammo 20"}, Case{2, 25, "ammo 25"}, Case{3, 30, "ammo 30"},
                   Case{4, 35, "ammo 35"}, Case{5, 40, "ammo 40"}, Case{6, 0, nullptr}, Case{-1, 0, nullptr}}) {
        SCOPED_TRACE(c.level);
        SoldierRig rig;
        rig.w.store().write(kAmmoKey, c.level);
        rig.build();
        EXPECT_EQ(rig.p->ammo, c.ammo);
        EXPECT_EQ(rig.p->ammocp, c.level);
        int ammoLines = 0;
        for (auto& l : rig.infos) ammoLines += l.rfind("ammo ", 0) == 0;
        EXPECT_EQ(ammoLines, c.line ? 1 : 0);
        if (c.line) {
            EXPECT_TRUE(rig.logged(rig.infos, c.line));
        }
    }
}

TEST(PlayerUpgrades, ReloadTimeFromTheStoredLevel) {
    struct Case {
        int level;
        float seconds;
        const char* line;
    };
    for (Case c : {Case{0, 4, "reloadtimer = 4"}, Case{1, 3.5f, "reloadtimer = 3,5"}, Case{2, 3, "reloadtimer = 3"},
                   Case{3, 2.5f, "reloadtimer = 2,5"}, Case{4, 2, "reloadtimer = 2"}, Case{5, 1.5f, "reloadtimer = 1,5"},
                   Case{9, 0, nullptr}}) {
        SCOPED_TRACE(c.level);
        SoldierRig rig;
        rig.w.store().write(kReloadSpeedKey, c.level);
        rig.build();
        EXPECT_FLOAT_EQ(rig.p->reloadtimer, c.seconds);
        int lines = 0;
        for (auto& l : rig.infos) lines += l.rfind("reloadtimer", 0) == 0;
        EXPECT_EQ(lines, c.line ? 1 : 0);
        if (c.line) {
            EXPECT_TRUE(rig.logged(rig.infos, c.line));
        }
    }
}

TEST(PlayerUpgrades, MinesAreTheStoredLevelWithNoRangeTest) {
    for (int level : {0, 3, 7, -2}) {
        SCOPED_TRACE(level);
        SoldierRig rig;
        rig.w.store().write(kLandmineKey, level);
        rig.build();
        EXPECT_EQ(rig.p->landmine, level);
        EXPECT_EQ(rig.mayinText->text, std::to_string(level));
        EXPECT_TRUE(rig.logged(rig.infos, "mayın " + std::to_string(level)));
    }
}

class PlayerWeapon : public ::testing::Test {
protected:
    SoldierRig rig;
    void SetUp() override {
        rig.build();
        rig.frames();
    }
    void fire(int n) {
        for (int i = 0; i < n; ++i) rig.p->Fire();
    }
    /// Physics steps until the running reload ends (bounded).
    int stepsToFinishReload() {
        const int before = rig.counter->steps;
        for (int i = 0; i < 1000 && rig.p->reloadpress; ++i) rig.frames();
        return rig.counter->steps - before;
    }
};

TEST_F(PlayerWeapon, FifteenShotsFromAFreshMagazineThenNothing) {
    auto* flash = rig.muzzle->get<ParticleEffect>();
    for (int i = 1; i <= 16; ++i) {
        rig.p->Fire();
        // Shots live three frames; none expires while firing within one frame.
        EXPECT_EQ(rig.count("Bullet"), static_cast<std::size_t>(std::min(i, 15)));
    }
    EXPECT_EQ(rig.p->ammo, 0);
    EXPECT_EQ(flash->plays(), 15);
    EXPECT_EQ(plays(rig.w, "DefaultShot"), 15);
    rig.frames();
    EXPECT_EQ(rig.ammoText->text, "0");  // the display follows at the next physics step
}

TEST_F(PlayerWeapon, ShotLeavesFromTheFirePoint) {
    rig.p->Fire();
    auto shots = rig.w.findAllByTag("bullet");  // the template's tag, which enemies test
    ASSERT_EQ(shots.size(), 1u);
    const Vec3 at = shots[0]->transform().position(), from = rig.firePoint->transform().position();
    EXPECT_NEAR(at.x, from.x, 1e-4);
    EXPECT_NEAR(at.y, from.y, 1e-4);
}

TEST_F(PlayerWeapon, ReloadOnlyWithTenRoundsOrFewer) {
    fire(4);  // 11 left
    rig.p->ReloadGun();
    EXPECT_FALSE(rig.p->reloadpress);
    EXPECT_EQ(plays(rig.w, "ReloadGun"), 0);

    rig.p->Fire();  // 10 left
    rig.p->ReloadGun();
    EXPECT_TRUE(rig.p->reloadpress);
    rig.p->ReloadGun();
    EXPECT_EQ(plays(rig.w, "ReloadGun"), 1);

    rig.p->Fire();  // refused while reloading
    EXPECT_EQ(rig.p->ammo, 10);
}

TEST_F(PlayerWeapon, FourSecondReloadTakes201StepsAndRefillsTheMagazine) {
    rig.w.store().write(kAmmoKey, 2);  // the refill reads the store again
    fire(12);                          // 3 left
    rig.p->ReloadGun();
    rig.frames();
    EXPECT_TRUE(rig.reloadText->enabled());
    EXPECT_TRUE(rig.reloadImage->enabled());
    EXPECT_TRUE(rig.ammoanim->shownSelf());
    EXPECT_EQ(rig.reloadText->text, "4");  // 3.98 left

    EXPECT_EQ(stepsToFinishReload(), 200);  // 201 with the one above
    EXPECT_EQ(rig.p->ammo, 25);             // a full magazine, not 3 + 25
    EXPECT_FLOAT_EQ(rig.p->reloadtimer, 4);
    EXPECT_FALSE(rig.reloadText->enabled());
    EXPECT_FALSE(rig.reloadImage->enabled());
    EXPECT_FALSE(rig.ammoanim->shownSelf());
    EXPECT_FLOAT_EQ(rig.reloadImage->fillAmount, 1);  // back to full for the next reload
}

TEST_F(PlayerWeapon, ReloadImageEmptiesAtAboutSixtyThreePercent) {
    fire(5);
    rig.p->ReloadGun();
    // 4 s / e = 1.47 s left, after about 2.53 s: fill 0 from then on.
    rig.frames(120);  // 2.4 s
    EXPECT_GT(rig.reloadImage->fillAmount, 0);
    rig.frames(10);  // 2.6 s
    EXPECT_FLOAT_EQ(rig.reloadImage->fillAmount, 0);
}

TEST(PlayerReload, LastStepSetsTheImageByWhereTheCountdownLands) {
    // Landing exactly on 0 divides by zero: the share is negative infinity and the image stays empty.
    // Landing below 0 turns the share positive and larger than 1: the image is full again.
    struct Case {
        float left;
        int steps;
        float fill;
    };
    for (Case c : {Case{0.02f, 1, 0}, Case{0.04f, 2, 0}, Case{0.03f, 2, 1}}) {
        SCOPED_TRACE(c.left);
        SoldierRig fresh;
        fresh.build();
        fresh.frames();
        for (int i = 0; i < 5; ++i) fresh.p->Fire();
        fresh.p->ReloadGun();
        fresh.p->reloadtimer = c.left;
        fresh.reloadImage->fillAmount = 0.5f;
        fresh.frames(c.steps);
        EXPECT_FALSE(fresh.p->reloadpress);
        EXPECT_FLOAT_EQ(fresh.reloadImage->fillAmount, c.fill);
    }
}

TEST_F(PlayerWeapon, ReloadSecondsShowRoundedHalfToEven) {
    struct Case {
        float left;
        const char* shown;
    };
    for (Case c :
         {Case{1.5f, "2"}, Case{2.5f, "2"}, Case{3.5f, "4"}, Case{0.5f, "0"}, Case{4, "4"}, Case{2.6f, "3"}, Case{-0.02f, "0"}}) {
        SCOPED_TRACE(c.left);
        rig.p->reloadtimer = c.left;
        rig.frames();  // no reload running: only the display is written
        EXPECT_EQ(rig.reloadText->text, c.shown);
        EXPECT_FLOAT_EQ(rig.p->reloadtimer, c.left);
    }
}

TEST_F(PlayerWeapon, ReloadStandsStillWhileTheGameIsPaused) {
    fire(5);
    rig.p->ReloadGun();
    rig.frames(10);
    const float left = rig.p->reloadtimer;
    rig.w.setTimeScale(0);
    rig.frames(100);
    EXPECT_FLOAT_EQ(rig.p->reloadtimer, left);
    EXPECT_TRUE(rig.p->reloadpress);
    rig.w.setTimeScale(1);
}

TEST_F(PlayerWeapon, OutOfRangeLevelsAfterCreationKeepTheOldValues) {
    // Levels outside the tables leave the values as they were, also when the store changes mid-level.
    rig.w.store().write(kReloadSpeedKey, 9);
    rig.w.store().write(kAmmoKey, 8);
    fire(6);  // 9 left
    rig.p->ReloadGun();
    EXPECT_EQ(stepsToFinishReload(), 201);
    EXPECT_EQ(rig.p->ammo, 9);         // no refill
    EXPECT_LE(rig.p->reloadtimer, 0);  // kept from the countdown
    rig.p->ReloadGun();
    EXPECT_EQ(stepsToFinishReload(), 1);  // every later reload ends at once
}

TEST(PlayerMines, EachPressLaysOneMineUntilNoneAreLeft) {
    SoldierRig rig;
    rig.w.store().write(kLandmineKey, 3);
    rig.build();
    rig.frames();
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        rig.p->MayinAt();
        shown.push_back(rig.mayinText->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0", "0"}));
    EXPECT_EQ(rig.count("Mayin"), 3u);
    EXPECT_EQ(rig.w.store().read(kLandmineKey), 3);  // the stock is not spent from the store
}

TEST(PlayerMines, NoMinesMeansNothingIsLaid) {
    SoldierRig rig;
    rig.build();
    rig.frames();
    rig.p->MayinAt();
    EXPECT_EQ(rig.count("Mayin"), 0u);
    EXPECT_EQ(rig.mayinText->text, "0");
}

TEST(PlayerMines, MinesCanBeLaidDuringAReload) {
    SoldierRig rig;
    rig.w.store().write(kLandmineKey, 1);
    rig.build();
    rig.frames();
    for (int i = 0; i < 5; ++i) rig.p->Fire();
    rig.p->ReloadGun();
    ASSERT_TRUE(rig.p->reloadpress);
    rig.p->MayinAt();
    EXPECT_EQ(rig.count("Mayin"), 1u);
}

// The mine button stands exactly while a mine is left: none, or a count a damaged save made negative,
// hides it; one is enough to show it, and laying the last hides it again.
TEST(PlayerMines, TheMineButtonShowsExactlyWhileAMineIsLeft) {
    const struct {
        std::int32_t mines;
        bool shown;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}};
    for (const auto& c : cases) {
        SoldierRig rig;
        rig.w.store().write(kLandmineKey, c.mines);
        rig.build();
        Object& button = rig.w.createObject("MineButton");
        button.setShown(!c.shown);  // the control, not the starting state, decides
        auto& control = rig.w.createObject("MineControl").add<MineControl>();
        control.player = rig.p;
        control.button = &button;
        rig.w.runPendingCreation();
        rig.frames();
        EXPECT_EQ(button.shownSelf(), c.shown) << c.mines << " mines";
        if (c.mines != 1) continue;
        rig.p->MayinAt();
        rig.frames();
        EXPECT_FALSE(button.shownSelf()) << "the last mine laid";
    }
}

}  // namespace
}  // namespace sidearm::playertest
