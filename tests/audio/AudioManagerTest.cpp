// The registry of named sounds: channels on the first frame, "Music", exact lookup, one manager a scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ComponentList.hpp"
#include "audio/AudioManager.hpp"
#include "engine/AudioOut.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/World.hpp"
#include "host/Button.hpp"
#include "host/Input.hpp"
#include "host/Log.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// Drives an AudioManager in a small World built in code and checks what reaches an audio output
// that records plays and stops. manager() fills the list and runs the pending creation, but the
// channels and the music come only with the next w.frame(), so tests take these steps in that
// order before they look at a source. Most verdicts rest on played() and warnings, which both grow
// through a test, across scenes too, unless a test clears the warnings. The last test uses no
// World: it hands scene text straight to a SceneLoader.
constexpr const char* kNotFound = "AudioManager: Sound not found in list, ";

class Audio : public ::testing::Test {
protected:
    World w{sidearm::test::gameConfig()};
    std::vector<std::string> warnings;

    void SetUp() override {
        // The instance is static and outlasts a single test, so it is cleared before this test's
        // manager claims it.
        AudioManager::instance = nullptr;
        w.log().addSink([this](LogLevel l, std::string_view t) {
            if (l == LogLevel::Warning) warnings.emplace_back(t);
        });
        w.startEmptyScene("t");
    }

    // Settings not passed here keep the defaults of Sound, which the variation test relies on.
    static Sound entry(std::string name, SoundClip clip, bool loop = false) {
        Sound s;
        s.name = std::move(name);
        s.clip = clip;
        s.loop = loop;
        return s;
    }
    // The list is in place before creation runs. Creation already claims AudioManager::instance,
    // before any frame. The World owns the component, so the reference is good only while its
    // object lives.
    AudioManager& manager(std::vector<Sound> sounds, const char* objectName = "Audio") {
        auto& am = w.createObject(objectName).add<AudioManager>();
        am.soundList() = std::move(sounds);
        w.runPendingCreation();
        return am;
    }
    // A cast to a reference throws if the World has another kind of audio output, so the test
    // fails there.
    const std::vector<RecordingAudio::Event>& events() { return dynamic_cast<RecordingAudio&>(w.audio()).events(); }
    // Gives clip names, not entry names, in order of play: an entry Shot with the clip Explosion
    // shows up as Explosion.
    std::vector<std::string> played() {
        std::vector<std::string> clips;
        for (auto& e : events())
            if (!e.stop) clips.push_back(e.clip);
        return clips;
    }
    static std::vector<std::string> childNames(const Object& o) {
        std::vector<std::string> names;
        for (auto* c : o.children()) names.push_back(c->name());
        return names;
    }
};

TEST_F(Audio, OneChannelPerEntryNamedByIndexAndMusicOnTheFirstFrame) {
    auto& am = manager(
        {entry("DefaultShot", SoundClip::DefaultShot), entry("Grunt", SoundClip::Grunt), entry("Music", SoundClip::Music, true)});
    EXPECT_TRUE(played().empty());
    w.frame(0.02f);
    // The index in the name keeps the channels of like-named entries distinct.
    EXPECT_EQ(childNames(am.object()), (std::vector<std::string>{"Sound_0_DefaultShot", "Sound_1_Grunt", "Sound_2_Music"}));
    ASSERT_EQ(played(), std::vector<std::string>{"Music"});
    EXPECT_TRUE(events().back().loop);
    EXPECT_TRUE(am.soundList()[2].source->isPlaying());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Audio, APressedButtonClicksOnceButAQuietOneAndARefusedOneWithNothingToSayDoNot) {
    manager({entry("Click", SoundClip::Click)});
    auto& panel = w.createObject("Panel").add<Button>();
    auto& control = w.createObject("Fire").add<Button>();
    control.quiet = true;
    auto& locked = w.createObject("Locked").add<Button>();
    locked.interactable = false;
    auto& lockedSays = w.createObject("LockedSays").add<Button>();
    lockedSays.interactable = false;
    lockedSays.onRefused.push_back({});  // an empty binding: only that it has something to say counts
    w.runPendingCreation();
    // This frame builds the channel for Click, so it must come before the first press.
    w.frame(0.02f);
    const struct {
        Button* button;
        int clicks;
    } cases[] = {{&panel, 1}, {&control, 0}, {&locked, 0}, {&lockedSays, 1}};
    for (const auto& c : cases) {
        // Plays add up over the loop, so each button is judged by the rise: a click that repeated
        // in the second frame would give 2 instead of 1.
        const std::size_t before = played().size();
        c.button->press();
        w.frame(0.02f);
        w.frame(0.02f);  // the press is heard in its own frame only
        c.button->release();
        EXPECT_EQ(played().size() - before, static_cast<std::size_t>(c.clicks)) << c.button->object().name();
    }
}

TEST_F(Audio, EmptyListBuildsNothingAndWarnsAboutMusic) {
    auto& am = manager({});
    w.frame(0.02f);
    EXPECT_TRUE(am.object().children().empty());
    // The whole vector is compared, so a second warning would fail the test too.
    EXPECT_EQ(warnings, std::vector<std::string>{std::string(kNotFound) + "Music"});
}

TEST_F(Audio, LookupIsExactAndCaseSensitive) {
    auto& am = manager({entry("Music", SoundClip::Music), entry("Grunt", SoundClip::Grunt)});
    w.frame(0.02f);
    // In turn: wrong case, a trailing space, an empty name and a mere prefix.
    for (const char* name : {"music", "Grunt ", "", "Grun"}) {
        SCOPED_TRACE(name);
        warnings.clear();
        am.PlaySound(name);
        am.StopSound(name);
        // Two warnings for each name, one from PlaySound and one from StopSound.
        EXPECT_EQ(warnings, (std::vector<std::string>{std::string(kNotFound) + name, std::string(kNotFound) + name}));
    }
    EXPECT_EQ(played(), std::vector<std::string>{"Music"});  // only the first frame's music
}

TEST_F(Audio, FirstOfTwoLikeNamedEntriesIsTheOnlyOneReached) {
    auto& am = manager({entry("Music", SoundClip::Music), entry("Shot", SoundClip::Explosion), entry("Shot", SoundClip::Laser)});
    w.frame(0.02f);
    EXPECT_EQ(am.object().children().size(), 3u);
    am.PlaySound("Shot");
    // Index 1 is the first Shot, with the clip Explosion; Laser must not turn up among the plays
    // below.
    EXPECT_TRUE(am.soundList()[1].source->isPlaying());
    am.StopSound("Shot");
    EXPECT_FALSE(am.soundList()[1].source->isPlaying());
    EXPECT_EQ(played(), (std::vector<std::string>{"Music", "Explosion"}));
}

TEST_F(Audio, EveryPlayDrawsVolumeAndPitchWithinTheVariation) {
    Sound fixed = entry("Fixed", SoundClip::Coin);
    fixed.volume = 0.4f;
    fixed.pitch = 1.2f;
    // With no variation the values pass through unchanged, so they can be compared exactly.
    fixed.randomVolume = fixed.randomPitch = 0;
    auto& am = manager({fixed, entry("Varied", SoundClip::Spawn)});
    w.frame(0.02f);
    // The starting values lie outside the allowed range on the far sides, so the first draw
    // replaces both.
    float lowV = 1, highV = 0;
    for (int i = 0; i < 200; ++i) {
        am.PlaySound("Fixed");
        EXPECT_EQ(events().back().volume, 0.4f);
        EXPECT_EQ(events().back().pitch, 1.2f);
        am.PlaySound("Varied");  // already playing: restarts with a new draw
        const auto& e = events().back();
        // The bounds are 5 percent either side of 0.7 for volume and of 1 for pitch; the 1e-6
        // leaves room for float rounding.
        EXPECT_GE(e.volume, 0.665f - 1e-6f);
        EXPECT_LE(e.volume, 0.735f + 1e-6f);
        EXPECT_GE(e.pitch, 0.95f - 1e-6f);
        EXPECT_LE(e.pitch, 1.05f + 1e-6f);
        lowV = std::min(lowV, e.volume);
        highV = std::max(highV, e.volume);
    }
    // The allowed range is 0.07 wide, and 200 draws must cover more than 0.05 of it.
    EXPECT_GT(highV - lowV, 0.05f);  // the draws really vary
    EXPECT_TRUE(am.soundList()[1].source->isPlaying());
}

TEST_F(Audio, StoppingAQuietEntryDoesNothing) {
    auto& am = manager({entry("Grunt", SoundClip::Grunt)});
    w.frame(0.02f);
    // The first frame warned that there is no Music entry; clearing that leaves only what
    // StopSound adds.
    warnings.clear();
    am.StopSound("Grunt");
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(am.soundList()[0].source->isPlaying());
}

TEST_F(Audio, SecondManagerInTheSceneRemovesItself) {
    auto& first = manager({entry("Music", SoundClip::Music)}, "Audio");
    auto& second = manager({entry("Music", SoundClip::GameOver)}, "Audio2");
    // Taken before the frame, since the object is gone after it and the plain reference can no
    // longer be used; the Ref then tests false.
    Ref<Object> secondObject(&second.object());
    w.frame(0.02f);
    EXPECT_EQ(AudioManager::instance.get(), &first);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(w.findByName("Sound_0_Music")->parent(), &first.object());
    EXPECT_EQ(played(), std::vector<std::string>{"Music"});
}

TEST_F(Audio, TheNextScenesManagerTakesOver) {
    manager({entry("Music", SoundClip::Music, true)});
    w.frame(0.02f);
    w.startEmptyScene("u");  // the old manager and its channels go
    // The old claim must be gone before the next manager is created, or the newcomer would count
    // as a second one and remove itself.
    EXPECT_FALSE(AudioManager::instance);
    auto& next = manager({entry("Music", SoundClip::GameOver, true)});
    EXPECT_EQ(AudioManager::instance.get(), &next);
    w.frame(0.02f);
    EXPECT_EQ(played(), (std::vector<std::string>{"Music", "GameOver"}));
    EXPECT_TRUE(next.soundList()[0].source->isPlaying());
}

// A misspelt clip in a scene's list of sounds would play silence for ever; the loader refuses it instead,
// naming the entry and every clip there is.
TEST(AudioRig, AMisspeltClipIsRefusedAtLoadWithTheClipsThereAre) {
    ComponentRegistry registry;
    registerAllComponents(registry);
    SceneLoader loader(registry, SIDEARM_CONTENT_DIR);
    // The second entry differs from a real clip only in case, and the message must point to it as
    // sounds[1].
    const std::string scene = R"({"objects": [{"name": "AudioManager", "components": {"AudioManager": {"sounds": [
        {"name": "Music", "clip": "Music"}, {"name": "Grunt", "clip": "grunt"}]}}}]})";
    std::string error;
    EXPECT_FALSE(loader.checkText(scene, "t.json", error));
    EXPECT_NE(error.find("t.json: object AudioManager: component AudioManager: setting sounds[1].clip: expected one of "
                         "\"none\", \"Music\", \"DefaultShot\""),
              std::string::npos)
        << error;
    // Together with the check above this pins the start and the end of the list of clips, not its
    // middle: a clip added after Click changes the expected text.
    EXPECT_NE(error.find("\"LevelWon\", \"Click\", got text \"grunt\""), std::string::npos) << error;
}

}  // namespace
}  // namespace sidearm
