/*
 * Turns a clip name into mono samples by looking it up in a table that pairs each name with a
 * generator function. The generators describe their sound as a function of time, and a shared
 * renderer calls that function for one sample after another. Oscillator phase, noise state and
 * filter state live in the generator's locals and advance with those calls, so a clip depends only
 * on its name and the sample rate. Most generators then fade the edges, and the lookup scales down
 * a finished clip whose peak is too high. A compile-time check ties the table to the list of clip
 * names that scenes use.
 */
#include "platform/ClipSynth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

#include "host/SoundClip.hpp"

namespace sidearm {
namespace {

constexpr double kTau = 6.283185307179586;

// A tiny deterministic noise source, so every run sounds the same.
class Noise {
public:
    // Steps the state once and returns a value from -1 up to just under 1. The shift drops the low
    // eight bits, which repeat soonest in this kind of generator, and leaves 24 bits, as many as a
    // float holds exactly.
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t state_ = 0x1234567u;
};

// Samples for `seconds`, each from f(time in seconds).
std::vector<float> render(double seconds, int rate, const std::function<float(double)>& f) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    // Calls f exactly once per sample in rising time order; callers that advance a phase, a noise
    // source or a filter inside f depend on that.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = f(static_cast<double>(i) / rate);
    return out;
}

// A short fade at both ends keeps clips from clicking.
void fadeEdges(std::vector<float>& s, int rate) {
    // The fade lasts 5 ms, 220 samples at 44100 Hz, but at most half the clip, so the two ramps
    // never overlap. With n at 0 the loop is skipped and nothing divides by it.
    const std::size_t n = std::min<std::size_t>(s.size() / 2, static_cast<std::size_t>(rate / 200));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Phase is in cycles, not radians: the wave is -1 at 0, 0 at 0.25, 1 at 0.5 and back to -1 at 1.
// As it starts at -1, notes built on it need an attack ramp.
float tri(double phase) {
    const double p = phase - std::floor(phase);
    return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}
float square(double phase, double duty = 0.5) { return phase - std::floor(phase) < duty ? 1.f : -1.f; }
// Twelve semitones double the pitch: 0 gives 440 Hz, 12 gives 880 and -12 gives 220.
double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// One-pole low-pass over a noise stream, for thuds and rumbles.
std::vector<float> filteredNoise(double seconds, int rate, double cutoffHz, const std::function<float(double)>& env) {
    Noise noise;
    // The share of the gap to the new noise value that y closes per sample; 400 Hz at 44100 gives
    // about 0.055. Deriving it from the rate keeps the cutoff at the same pitch at other rates.
    const float a = static_cast<float>(1 - std::exp(-kTau * cutoffHz / rate));
    float y = 0;
    return render(seconds, rate, [&](double t) {
        y += a * (noise.next() - y);
        // The envelope scales only the output, not the filter's state. Filtering takes much of the
        // level away, which is why callers pass envelopes that peak above 1.
        return y * env(t);
    });
}

// A looping tune of our own: eight bars in A minor pentatonic, bass, lead and a soft hat.
std::vector<float> music(int rate) {
    constexpr double kBeat = 60.0 / 112;  // seconds per beat
    constexpr int kSteps = 64;            // eighth notes over eight bars
    const double step = kBeat / 2;
    // Lead: semitones from A4, 99 a rest.
    constexpr std::array<int, 32> lead{0, 99, 3,  5, 7, 99, 5, 3, 0, 99, -2, 0, 3, 99, 99, 99,
                                       7, 99, 10, 7, 5, 99, 3, 5, 7, 99, 5,  3, 0, 99, 99, 99};
    constexpr std::array<int, 8> bass{-24, -24, -19, -17, -24, -21, -19, -17};
    Noise noise;
    auto out = render(kSteps * step, rate, [&](double t) {
        // The modulo keeps s within 0..63 even if the division rounds up at the very end, so s / 8
        // stays inside the eight bass notes.
        const int s = static_cast<int>(t / step) % kSteps;
        const double inStep = t - std::floor(t / step) * step;
        float v = 0;
        // Each lead entry covers two steps, one beat, so the 32 entries span the tune once. The
        // envelope below follows inStep, which restarts every step, so a note is struck twice in
        // its beat.
        const int note = lead[static_cast<std::size_t>(s / 2) % lead.size()];
        // A rest has to be skipped here: noteHz(99) would be a tone of about 134 kHz.
        if (note != 99) {
            const double env = std::exp(-3.0 * inStep) * std::min(1.0, inStep * 200);
            v += 0.22f * static_cast<float>(env) * (0.7f * tri(noteHz(note) * t) + 0.3f * square(noteHz(note) * t, 0.25));
        }
        // One bass note per bar of eight steps, struck again on each step.
        const int b = bass[static_cast<std::size_t>(s / 8)];
        const double bassEnv = std::min(1.0, inStep * 300) * (0.6 + 0.4 * std::exp(-4.0 * inStep));
        v += 0.25f * static_cast<float>(bassEnv) * tri(noteHz(b) * t);
        if (s % 2 == 1) v += 0.05f * noise.next() * static_cast<float>(std::exp(-60.0 * inStep));
        return v;
    });
    return out;  // no edge fade: the tune loops seamlessly
}

std::vector<float> shot(int rate) {
    Noise noise;
    auto s = render(0.16, rate, [&](double t) {
        const float crack = noise.next() * static_cast<float>(std::exp(-40.0 * t));
        // The pitch heard is the slope of the whole phase, 150 - 600t, so the thump falls from 150
        // Hz to 54 Hz at 0.16 s, twice as fast as the bracket suggests.
        const float thump = static_cast<float>(std::sin(kTau * (150 - 300 * t) * t) * std::exp(-25.0 * t));
        return 0.6f * crack + 0.5f * thump;
    });
    fadeEdges(s, rate);
    return s;
}

std::vector<float> reload(int rate) {
    Noise noise;
    auto click = [&](double t, double at) {
        const double d = t - at;
        // Before its start a click is silent; without this the decay below would be a growing
        // exponential for negative d.
        if (d < 0) return 0.f;
        return static_cast<float>((0.5 * noise.next() + 0.5 * std::sin(kTau * 2400 * d)) * std::exp(-90.0 * d));
    };
    auto s = render(0.45, rate, [&](double t) {
        const float slide = t > 0.08 && t < 0.22 ? 0.12f * noise.next() : 0.f;
        return 0.7f * (click(t, 0.0) + click(t, 0.3)) + slide;
    });
    fadeEdges(s, rate);
    return s;
}

std::vector<float> grunt(int rate) {
    double phase = 0;
    auto s = render(0.28, rate, [&](double t) {
        // Adding up frequency / rate makes the pitch follow the formula directly, here 140 Hz down
        // to about 106 Hz, without the doubled slope that multiplying a changing frequency by t
        // gives.
        phase += (140 - 120 * t) / rate;
        const double saw = 2 * (phase - std::floor(phase)) - 1;
        const double formant = std::sin(kTau * 520 * t) * 0.3;
        return static_cast<float>((saw * 0.5 + formant * saw) * std::sin(3.14159 * t / 0.28) * 0.6);
    });
    fadeEdges(s, rate);
    return s;
}

std::vector<float> footsteps(int rate) {
    auto s = filteredNoise(0.3, rate, 400, [](double t) {
        // Two steps, the second 0.12 s after the first and at 0.8 of its strength.
        const double a = std::exp(-30.0 * t), b = t > 0.12 ? std::exp(-30.0 * (t - 0.12)) : 0;
        return static_cast<float>(1.6 * (a + 0.8 * b));
    });
    fadeEdges(s, rate);
    return s;
}

std::vector<float> explosion(int rate) {
    auto s = filteredNoise(1.1, rate, 700,
                           [](double t) { return static_cast<float>(2.2 * std::min(1.0, t * 150) * std::exp(-3.5 * t)); });
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // A low tone under the filtered blast, sliding from 60 Hz to 16 Hz by the end.
        s[i] += static_cast<float>(0.45 * std::sin(kTau * (60 - 20 * t) * t) * std::exp(-4.0 * t));
    }
    fadeEdges(s, rate);
    return s;
}

std::vector<float> laser(int rate) {
    double phase = 0;
    auto s = render(0.32, rate, [&](double t) {
        phase += (1800 - 4000 * t) / rate;
        return 0.3f * square(phase) * static_cast<float>(std::exp(-6.0 * t));
    });
    fadeEdges(s, rate);
    return s;
}

std::vector<float> coin(int rate) {
    auto s = render(0.35, rate, [](double t) {
        const double hz = t < 0.08 ? noteHz(14) : noteHz(19);  // B5 then E6
        // Time since the current note began, so the second note starts at full level again instead
        // of carrying on the first one's decay.
        const double d = t < 0.08 ? t : t - 0.08;
        return static_cast<float>(0.35 * std::sin(kTau * hz * t) * std::exp(-8.0 * d));
    });
    fadeEdges(s, rate);
    return s;
}

std::vector<float> spawn(int rate) {
    double phase = 0;
    auto s = render(0.4, rate, [&](double t) {
        phase += (300 + 1500 * t * t) / rate;
        return 0.3f * tri(phase) * static_cast<float>(std::sin(3.14159 * t / 0.4));
    });
    fadeEdges(s, rate);
    return s;
}

std::vector<float> countdownBeep(int rate) {
    auto s =
        render(0.16, rate, [](double t) { return static_cast<float>(0.35 * std::sin(kTau * 880 * t) * std::exp(-10.0 * t)); });
    fadeEdges(s, rate);
    return s;
}

std::vector<float> gameOver(int rate) {
    constexpr std::array<int, 4> notes{3, 0, -4, -9};
    auto s = render(1.4, rate, [&](double t) {
        // Notes change every 0.3 s and the last is held from 0.9 s to the end; without the cap, t
        // from 1.2 s on would index past the four notes.
        const int i = std::min(3, static_cast<int>(t / 0.3));
        const double d = t - i * 0.3;
        const double hz = noteHz(notes[static_cast<std::size_t>(i)] - 12);
        const double env = (i == 3 ? std::exp(-2.0 * d) : std::exp(-5.0 * d)) * std::min(1.0, d * 200);
        return static_cast<float>(0.35 * env * (0.7 * tri(hz * t) + 0.3 * square(hz * t)));
    });
    fadeEdges(s, rate);
    return s;
}

// The lid creaks up, then a bright run of three notes.
std::vector<float> goldBox(int rate) {
    Noise noise;
    auto s = render(0.6, rate, [&](double t) {
        float v = t < 0.12 ? static_cast<float>(0.25 * noise.next() * std::sin(kTau * 90 * t) * std::exp(-10.0 * t)) : 0.f;
        constexpr std::array<int, 3> run{12, 16, 19};  // A5, C#6, E6
        for (std::size_t i = 0; i < run.size(); ++i) {
            // The notes start at 0.10, 0.18 and 0.26 s and are summed, so earlier ones ring on
            // under later ones.
            const double d = t - 0.1 - 0.08 * static_cast<double>(i);
            if (d >= 0) v += static_cast<float>(0.28 * std::sin(kTau * noteHz(run[i]) * d) * std::exp(-7.0 * d));
        }
        return v;
    });
    fadeEdges(s, rate);
    return s;
}

// A falling cry over a thud: a soldier goes down.
std::vector<float> enemyDeath(int rate) {
    double phase = 0;
    auto s = render(0.5, rate, [&](double t) {
        phase += (220 - 260 * t) / rate;
        const double saw = 2 * (phase - std::floor(phase)) - 1;
        const double cry = saw * (0.6 + 0.4 * std::sin(kTau * 700 * t)) * std::exp(-4.0 * t) * std::min(1.0, t * 80);
        // The thud enters at 0.32 s, while the cry is still fading.
        const double thud = t > 0.32 ? std::sin(kTau * 70 * (t - 0.32)) * std::exp(-25.0 * (t - 0.32)) : 0;
        return static_cast<float>(0.4 * cry + 0.6 * thud);
    });
    fadeEdges(s, rate);
    return s;
}

// An engine's whine diving away, then the crash.
std::vector<float> planeDown(int rate) {
    double phase = 0;
    auto whine = render(1.6, rate, [&](double t) {
        phase += (900 - 500 * t) / rate;
        // The whine fades over its last 0.1 s, from 0.8 to 0.9 s; the crash starts at 0.85 s, so
        // the two overlap without a gap.
        return t < 0.9 ? static_cast<float>(0.25 * tri(phase) * std::min(1.0, (0.9 - t) * 10)) : 0.f;
    });
    auto crash = filteredNoise(1.6, rate, 500, [](double t) {
        const double d = t - 0.85;
        return d < 0 ? 0.f : static_cast<float>(2.4 * std::min(1.0, d * 150) * std::exp(-3.0 * d));
    });
    // Both layers must be rendered with the same length and rate, as crash is indexed by whine's
    // size.
    for (std::size_t i = 0; i < whine.size(); ++i) whine[i] += crash[i];
    fadeEdges(whine, rate);
    return whine;
}

// A short rising fanfare for a level won.
std::vector<float> levelWon(int rate) {
    constexpr std::array<int, 4> notes{0, 4, 7, 12};  // A4 C#5 E5 A5, the last held
    constexpr std::array<double, 4> at{0, 0.14, 0.28, 0.42};
    auto s = render(1.6, rate, [&](double t) {
        float v = 0;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const double d = t - at[i];
            if (d < 0) continue;
            const double env = (i == 3 ? std::exp(-1.6 * d) : std::exp(-6.0 * d)) * std::min(1.0, d * 300);
            // The oscillators run on d, not t, so each note begins at the same point of its wave
            // under its attack ramp.
            const double hz = noteHz(notes[i]);
            v += static_cast<float>(0.26 * env * (0.6 * tri(hz * d) + 0.4 * square(hz * d, 0.3)));
        }
        return v;
    });
    fadeEdges(s, rate);
    return s;
}

// A dry tick for a button.
std::vector<float> click(int rate) {
    Noise noise;
    auto s = render(0.05, rate, [&](double t) {
        return static_cast<float>((0.5 * std::sin(kTau * 1800 * t) + 0.3 * noise.next()) * std::exp(-120.0 * t));
    });
    fadeEdges(s, rate);
    return s;
}

// One row of the table: a clip's name and the function that renders it at a given sample rate.
struct Entry {
    std::string_view name;
    std::vector<float> (*make)(int);
};
constexpr std::array<Entry, 16> kClips{{{"Music", music},
                                        {"DefaultShot", shot},
                                        {"ReloadGun", reload},
                                        {"Grunt", grunt},
                                        {"LandingFootsteps", footsteps},
                                        {"Explosion", explosion},
                                        {"Laser", laser},
                                        {"Coin", coin},
                                        {"Spawn", spawn},
                                        {"RespawnCountdown", countdownBeep},
                                        {"GameOver", gameOver},
                                        {"GoldBox", goldBox},
                                        {"EnemyDeath", enemyDeath},
                                        {"PlaneDown", planeDown},
                                        {"LevelWon", levelWon},
                                        {"Click", click}}};

// A scene names its clips from host/SoundClip.hpp and the loader refuses any other name, so this table
// makes exactly those (None, the silence, aside), in the same order: a clip added here is added there.
constexpr bool makesEverySoundClip() {
    constexpr auto names = choiceNames(SoundClip{});
    // The sizes are compared first so that names[i + 1] below cannot run past the end; the extra
    // one is None, at index 0.
    if (kClips.size() + 1 != names.size()) return false;
    for (std::size_t i = 0; i < kClips.size(); ++i)
        if (kClips[i].name != std::string_view(names[i + 1])) return false;
    return true;
}
static_assert(makesEverySoundClip(), "the clips made here and the names of host/SoundClip.hpp differ");

}  // namespace

// Renders the clip afresh on each call and keeps no copy.
std::vector<float> ClipSynth::make(std::string_view name, int sampleRate) {
    for (const auto& e : kClips) {
        if (e.name != name) continue;
        auto clip = e.make(sampleRate);
        // Layers of noise and tone can sum past full scale; bring the peak under it rather than clip.
        float peak = 0;
        for (float v : clip) peak = std::max(peak, std::fabs(v));
        // A peak of 1.9 halves every sample, keeping the balance between layers. Clips at or below
        // 0.95 keep their level, and an empty or silent one never reaches the division.
        if (peak > 0.95f)
            for (float& v : clip) v *= 0.95f / peak;
        return clip;
    }
    return {};
}

bool ClipSynth::knows(std::string_view name) {
    return std::any_of(kClips.begin(), kClips.end(), [&](const Entry& e) { return e.name == name; });
}

}  // namespace sidearm
