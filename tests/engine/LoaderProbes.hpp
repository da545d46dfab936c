#pragma once
// Small component kinds that carry one field of every type, for the scene loader's tests and benchmark.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm::probes {

/// A record, as array elements and as a field of its own.
struct Tune {
    float volume = 1;
    std::string clip;
    static void fields(Fields<Tune>& f) { f.setting("volume", &Tune::volume).setting("clip", &Tune::clip); }
};

/// A choice of names, as settings with a fixed set of values are.
enum class Pace { Slow, Fast, VeryFast };
/// The names of Pace in files.
constexpr std::array<const char*, 3> choiceNames(Pace) { return {"slow", "fast", "veryFast"}; }

/// What component references and bindings point at.
class Target final : public Component {
public:
    static constexpr const char* kName = "Target";
    std::int32_t hits = 0;
    void Hit() { ++hits; }
    static void fields(Fields<Target>& f) { f.runtime("hits", &Target::hits).op("Hit", &Target::Hit); }
};

/// One field of every type.
class Probe final : public Component {
public:
    static constexpr const char* kName = "Probe";
    std::int32_t count = 0;
    float speed = 0;
    bool on = false;
    std::string label;
    Vec2 v2{};
    Vec3 v3{};
    Color tint{};
    Ref<Object> other;
    Ref<Target> target;
    TemplateRef spawn;
    std::vector<std::int32_t> list;
    Tune tune;
    std::vector<Tune> tunes;
    std::vector<Binding> onClick;
    Pace pace = Pace::Slow;
    bool started = false;  // run-time
    int creations = 0;     // not declared: counts creation hooks

    void onCreate() override { ++creations; }

    static void fields(Fields<Probe>& f) {
        f.setting("count", &Probe::count)
            .setting("speed", &Probe::speed)
            .setting("on", &Probe::on)
            .setting("label", &Probe::label)
            .setting("v2", &Probe::v2)
            .setting("v3", &Probe::v3)
            .setting("tint", &Probe::tint)
            .setting("other", &Probe::other)
            .setting("target", &Probe::target)
            .setting("spawn", &Probe::spawn)
            .setting("list", &Probe::list)
            .setting("tune", &Probe::tune)
            .setting("tunes", &Probe::tunes)
            .setting("onClick", &Probe::onClick)
            .setting("pace", &Probe::pace)
            .runtime("started", &Probe::started);
    }
};

/// A registry of the probe kinds alone.
inline void registerProbes(ComponentRegistry& r) {
    r.add<Probe>();
    r.add<Target>();
}

}  // namespace sidearm::probes
