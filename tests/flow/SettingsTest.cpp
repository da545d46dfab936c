// The player's settings: kept in the store, applied at once to the sounds and the camera shake,
// and a damaged save clamped.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "audio/AudioManager.hpp"
#include "flow/BackKey.hpp"
#include "flow/GameMaster.hpp"
#include "flow/PauseControl.hpp"
#include "flow/SettingsPanel.hpp"
#include "host/Camera.hpp"
#include "host/Text.hpp"
#include "scenery/CameraShake.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using test::TestWorld;

// A level with one manager, two sounds and a settings panel wired to three labels. The constructor
// does not call start(), so a test can fill the store first.
struct Rig {
    TestWorld t{"b1"};
    AudioManager* audio = nullptr;
    SettingsPanel* panel = nullptr;

    Rig() {
        // The pointer is static and outlives a rig, so it is cleared before this rig adds its own
        // manager.
        AudioManager::instance = nullptr;
        audio = &t.object("Audio").add<AudioManager>();
        for (const auto& [name, clip] : {std::pair{"Music", SoundClip::Music}, {"DefaultShot", SoundClip::DefaultShot}}) {
            Sound s;
            s.name = name;
            s.clip = clip;
            // Half volume with no random spread makes the expected values exact: at 70% a sound
            // plays at 0.5 * 0.7 = 0.35.
            s.volume = 0.5f;
            s.randomVolume = 0;
            s.loop = std::string(name) == "Music";
            audio->soundList().push_back(s);
        }
        Object& p = t.object("Settings");
        panel = &p.add<SettingsPanel>();
        panel->musicText = &t.object("Music", &p).add<Text>();
        panel->effectsText = &t.object("Effects", &p).add<Text>();
        panel->shakeText = &t.object("Shake", &p).add<Text>();
    }
    void start() {
        t.start();
        t.step();
    }
    // The volume of the last voice of that clip, as the platform plays it now.
    float volume(const std::string& clip) {
        // Later events overwrite earlier ones, so the last start of the clip wins; the index stays
        // -1 if it never played.
        int voice = -1;
        for (auto& e : t.audio().events())
            if (!e.stop && e.clip == clip) voice = e.voice;
        return t.audio().volume(voice);
    }
    std::string shown() const { return panel->musicText->text + " " + panel->effectsText->text + " " + panel->shakeText->text; }
};

TEST(Settings, AFreshStoreHasTheDefaultsAndEveryChangeIsKeptAndHeardAtOnce) {
    Rig r;
    r.start();
    EXPECT_EQ(r.shown(), "100% 100% On");
    EXPECT_FLOAT_EQ(r.volume("Music"), 0.5f);

    // Each press takes off 10 points, so three presses go from 100 to 70.
    r.panel->MusicDown();
    r.panel->MusicDown();
    r.panel->MusicDown();
    EXPECT_EQ(r.shown(), "70% 100% On");
    EXPECT_FLOAT_EQ(r.volume("Music"), 0.35f) << "the music playing now follows";
    EXPECT_EQ(r.t.store().read("musicVolume"), 70);
    EXPECT_EQ(r.t.store().read("effectsVolume"), 100);
    EXPECT_EQ(r.t.store().read("cameraShake"), 1);

    // Ten presses already reach 0 from 100; the last two must not go below it.
    for (int i = 0; i < 12; ++i) r.panel->EffectsDown();  // stops at 0
    r.audio->PlaySound("DefaultShot");
    EXPECT_EQ(r.volume("DefaultShot"), 0);
    EXPECT_FLOAT_EQ(r.volume("Music"), 0.35f) << "effects leave the music alone";
    for (int i = 0; i < 12; ++i) r.panel->MusicUp();  // stops at 100
    EXPECT_EQ(r.shown(), "100% 0% On");

    // The next scene's sounds start at the stored volumes.
    Rig next;
    // The values go in before start(), so the music's first voice already plays at 0.5 * 0.3 =
    // 0.15. Building this rig cleared the static manager pointer, so the first rig is not used
    // past this point.
    next.t.store().write("settings", 1);
    next.t.store().write("musicVolume", 30);
    next.t.store().write("effectsVolume", 100);
    next.t.store().write("cameraShake", 1);
    next.start();
    EXPECT_FLOAT_EQ(next.volume("Music"), 0.15f);
}

// One value lies above its range, one below and the on/off flag above 1, giving 100, 0 and On.
TEST(Settings, StoredValuesOutOfRangeAreClampedWithOneWarningEach) {
    Rig r;
    r.t.store().write("settings", 1);
    r.t.store().write("musicVolume", 250);
    r.t.store().write("effectsVolume", -5);
    r.t.store().write("cameraShake", 7);
    r.start();
    EXPECT_EQ(r.shown(), "100% 0% On");
    EXPECT_EQ(r.t.log().count(LogLevel::Warning), 3);
    EXPECT_TRUE(r.t.log().has(LogLevel::Warning, "Settings: stored \"musicVolume\" 250 is outside 0..100; using 100"));
    EXPECT_FLOAT_EQ(r.volume("Music"), 0.5f);
}

TEST(Settings, CameraShakeOffKeepsTheCameraStill) {
    for (bool on : {true, false}) {
        Rig r;
        // The camera hangs under a parent, so its local position shows the shake alone: x and y
        // stay at zero unless the shake moves them.
        Object& rig = r.t.object("Rig");
        Object& cam = r.t.object("Main Camera", &rig);
        cam.setTag("MainCamera");
        cam.add<Camera>();
        auto& shake = cam.add<CameraShake>();
        r.start();
        if (!on) r.panel->ToggleShake();
        EXPECT_EQ(r.panel->shakeText->text, on ? "On" : "Off");
        shake.Shake(0.5f, 1);
        r.t.step(10);
        const Vec3 p = cam.transform().localPosition();
        EXPECT_EQ(p.x != 0 || p.y != 0, on);
    }
}

TEST(Settings, EscapeInTheMenuClosesThePanelOnTopOrAsksBeforeQuitting) {
    TestWorld t("Menu");
    Object& shop = t.object("Shop");
    Object& settings = t.object("Settings");
    Object& quit = t.object("Quit");
    auto& back = t.object("Back").add<BackKey>();
    // The list runs from the bottom panel to the top one: with shop and settings both open, the
    // settings close first. The quit panel is in the list as well as being the fallback, which is
    // why a further Back() closes it again.
    back.panels = {&shop, &settings, &quit};
    back.fallback = &quit;
    for (Object* p : {&shop, &settings, &quit}) p->setShown(false);
    t.start();

    shop.setShown(true);
    settings.setShown(true);
    back.Back();
    EXPECT_FALSE(settings.shownSelf());
    EXPECT_TRUE(shop.shownSelf());
    back.Back();
    EXPECT_FALSE(shop.shownSelf());
    back.Back();
    EXPECT_TRUE(quit.shownSelf()) << "nothing open: the quit question";
    back.Back();
    EXPECT_FALSE(quit.shownSelf()) << "a second Escape takes the question back";
    EXPECT_FALSE(t->quitRequested());
}

TEST(Settings, EscapeInALevelOpensAndClosesThePauseAndFocusLossOnlyPauses) {
    TestWorld t("b1");
    // Static like the audio manager's pointer, so it is cleared before this world makes its own
    // GameMaster.
    GameMaster::gm = nullptr;
    Object& gmObject = t.object("_GM");
    gmObject.setTag("GM");
    gmObject.add<GameMaster>();
    auto& pause = gmObject.add<PauseControl>();
    pause.pausePanel = &t.object("PausePanel", &gmObject);
    pause.settingsPanel = &t.object("SettingsPanel", &gmObject);
    pause.pausePanel->setShown(false);
    pause.settingsPanel->setShown(false);
    t.start();

    // Back() acts on the innermost state: running play opens the pause, open settings close to the
    // pause panel, and the pause panel alone resumes play.
    pause.Back();
    EXPECT_EQ(t->timeScale(), 0);
    EXPECT_TRUE(pause.pausePanel->shownSelf());
    pause.settingsPanel->setShown(true);  // the pause panel's settings button
    pause.Back();
    EXPECT_FALSE(pause.settingsPanel->shownSelf());
    EXPECT_TRUE(pause.pausePanel->shownSelf()) << "back from the settings to the pause panel";
    EXPECT_EQ(t->timeScale(), 0);
    // Back() would resume here; FocusLost() works one way and leaves an existing pause as it is.
    pause.FocusLost();
    EXPECT_TRUE(pause.pausePanel->shownSelf()) << "focus loss never resumes";
    pause.Back();
    EXPECT_FALSE(pause.pausePanel->shownSelf());
    EXPECT_EQ(t->timeScale(), 1);
    pause.FocusLost();
    EXPECT_EQ(t->timeScale(), 0);
    EXPECT_TRUE(pause.pausePanel->shownSelf());
}

}  // namespace
}  // namespace sidearm
