/*
 * Plays small known clips through the mixer and compares the rendered samples with values worked
 * out by hand, then checks the sounds synthesised by name. A clip is set under a name, play starts
 * a voice on it and returns its number, and each render carries the voices on from where the last
 * one stopped. So a test can render in pieces and ask in between whether a voice still plays.
 */
#include "platform/Mixer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/ClipSynth.hpp"

namespace sidearm {
namespace {

// A ramp makes every resampled position readable straight off the output: sample i is i / 100.
std::vector<float> ramp(int n) {
    std::vector<float> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(i) / 100;
    return s;
}

std::vector<float> renderLeft(Mixer& m, int frames) {
    // 99 is far outside the clamped output, so a frame that render left alone shows up in the
    // callers' comparisons. Frame f sits at 2f for the left channel and 2f + 1 for the right.
    std::vector<float> out(static_cast<std::size_t>(2 * frames), 99.f);
    m.render(out.data(), frames);
    std::vector<float> left;
    for (int f = 0; f < frames; ++f) {
        EXPECT_EQ(out[static_cast<std::size_t>(2 * f)], out[static_cast<std::size_t>(2 * f + 1)])
            << "both channels carry the voice";
        left.push_back(out[static_cast<std::size_t>(2 * f)]);
    }
    return left;
}

TEST(Mixer, VolumeScalesTheClip) {
    Mixer m;
    m.setClip("ramp", ramp(50));
    m.play("ramp", 0.5f, 1, false);
    auto out = renderLeft(m, 10);
    for (int f = 0; f < 10; ++f) EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(f)], 0.5f * static_cast<float>(f) / 100);
}

TEST(Mixer, PitchResamplesByLinearInterpolation) {
    struct Case {
        float pitch;
        int frame;
        float expected;
    };
    // Frame f reads position f times pitch: at 1.5, frame 3 is position 4.5, halfway between 0.04
    // and 0.05, so 0.045.
    for (Case c : {Case{2, 10, 0.20f}, Case{0.5f, 3, 0.015f}, Case{1.5f, 3, 0.045f}, Case{0.25f, 5, 0.0125f}}) {
        Mixer m;
        m.setClip("ramp", ramp(100));
        m.play("ramp", 1, c.pitch, false);
        auto out = renderLeft(m, c.frame + 1);
        EXPECT_NEAR(out[static_cast<std::size_t>(c.frame)], c.expected, 1e-6) << "pitch " << c.pitch;
    }
}

TEST(Mixer, AOneShotEndsWithItsClipAtItsPitch) {
    Mixer m;
    m.setClip("ramp", ramp(100));
    const int voice = m.play("ramp", 1, 2, false);
    // Frames 0 to 48 read samples 0 to 96, so sample 98 is still to come and the voice must be
    // alive.
    auto out = renderLeft(m, 49);
    EXPECT_TRUE(m.playing(voice));
    out = renderLeft(m, 10);  // frame 49 reads sample 98; from frame 50 the clip is done
    EXPECT_FALSE(m.playing(voice));
    EXPECT_GT(out[0], 0);
    EXPECT_TRUE(std::all_of(out.begin() + 1, out.end(), [](float v) { return v == 0; }));
}

TEST(Mixer, ALoopWrapsToItsStartUntilStopped) {
    Mixer m;
    m.setClip("ramp", ramp(10));
    const int voice = m.play("ramp", 1, 1, true);
    auto out = renderLeft(m, 25);
    // Frame 12 of a 10-sample loop is sample 2, and frame 24 is sample 4 of the third round.
    EXPECT_FLOAT_EQ(out[12], 0.02f);
    EXPECT_FLOAT_EQ(out[24], 0.04f);
    EXPECT_TRUE(m.playing(voice));
    m.stop(voice);
    EXPECT_FALSE(m.playing(voice));
    out = renderLeft(m, 5);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
}

// A looping voice keeps its phase across the wrap: at a pitch that does not divide the clip, frame f reads
// the clip at f * pitch modulo its length (a wrap that restarted at 0 would drift a little every round).
TEST(Mixer, ALoopKeepsItsPhaseAcrossTheWrap) {
    constexpr int kLength = 10, kFrames = 40;
    for (float pitch : {1.5f, 0.75f, 2.25f, 3.0f}) {
        Mixer m;
        m.setClip("ramp", ramp(kLength));
        m.play("ramp", 1, pitch, true);
        const auto out = renderLeft(m, kFrames);
        for (int f = 0; f < kFrames; ++f) {
            // At pitch 1.5, frame 13 is 19.5, which wraps to 9.5: halfway between sample 9 (0.09)
            // and sample 0, so 0.045.
            const double at = std::fmod(f * static_cast<double>(pitch), kLength);
            const int i = static_cast<int>(at);
            const double next = i + 1 < kLength ? (i + 1) / 100.0 : 0.0;  // the sample after the last is the first
            const double want = i / 100.0 + (next - i / 100.0) * (at - i);
            ASSERT_NEAR(out[static_cast<std::size_t>(f)], want, 1e-6) << "pitch " << pitch << ", frame " << f;
        }
    }
}

TEST(Mixer, VoicesAddUpAndTheSumIsClamped) {
    Mixer m;
    m.setClip("high", std::vector<float>(20, 0.7f));
    m.play("high", 1, 1, false);
    const int second = m.play("high", 0.2f, 1, false);
    EXPECT_NEAR(renderLeft(m, 1)[0], 0.84f, 1e-6);
    // The first voice still has 19 of its 20 samples left, so the next one brings the sum to 0.7 +
    // 0.7 = 1.4.
    m.stop(second);
    m.play("high", 1, 1, false);
    EXPECT_FLOAT_EQ(renderLeft(m, 1)[0], 1.0f) << "1.4 is clamped, not wrapped";
    m.stop(12345);  // an unknown voice is ignored
}

TEST(Mixer, AnUnknownClipPlaysSilence) {
    Mixer m;
    // play gives a voice number even with no clip behind it; the one-shot is over after the
    // render, while the loop lasts.
    const int once = m.play("NoSuchClip", 1, 1, false);
    const int looped = m.play("NoSuchClip", 1, 1, true);
    auto out = renderLeft(m, 100);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
    EXPECT_FALSE(m.playing(once));
    EXPECT_TRUE(m.playing(looped)) << "a looping channel sounds (silently) until stopped";
}

TEST(Mixer, APitchOfZeroOrBelowStillEnds) {
    Mixer m;
    m.setClip("ramp", ramp(4));
    const int voice = m.play("ramp", 1, -1, false);
    std::vector<float> out(2 * 1000);
    // A position that stood still or ran backwards would never reach the clip's end. 1000 frames
    // for 4 samples leave room for a very slow forward step.
    m.render(out.data(), 1000);
    EXPECT_FALSE(m.playing(voice));
}

TEST(ClipSynth, EveryGameSoundIsMadeAndStaysInRange) {
    for (const char* name :
         {"Music", "DefaultShot", "ReloadGun", "Grunt", "LandingFootsteps", "Explosion", "Laser", "Coin", "Spawn",
          "RespawnCountdown", "GameOver", "GoldBox", "EnemyDeath", "PlaneDown", "LevelWon", "Click"}) {
        auto clip = ClipSynth::make(name, 44100);
        // At least a twentieth of a second, 2205 samples. An unknown name gives an empty clip and
        // would fail here.
        EXPECT_GE(clip.size(), 44100u / 20) << name;
        const auto [lo, hi] = std::minmax_element(clip.begin(), clip.end());
        EXPECT_GE(*lo, -1.f) << name;
        EXPECT_LE(*hi, 1.f) << name;
        EXPECT_GT(*hi - *lo, 0.1f) << name << " is audible";
    }
    EXPECT_GT(ClipSynth::make("Music", 44100).size(), 44100u * 4) << "the tune is long enough not to nag";
    EXPECT_TRUE(ClipSynth::make("music", 44100).empty()) << "names are exact";
}

}  // namespace
}  // namespace sidearm
