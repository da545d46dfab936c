#pragma once
// A test component that writes "label:hook" to a journal for every hook, registered as "Probe"
// so fixture scenes and templates can carry it.
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentRegistry.hpp"
#include "engine/World.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm::test {

class Probe final : public Component {
public:
    static constexpr const char* kName = "Probe";
    static void fields(Fields<Probe>& f) { f.setting("label", &Probe::label).op("Poke", &Probe::Poke); }

    std::string label;
    std::vector<std::string>* journal = nullptr;  // falls back to the shared one
    float physicsDelta = -1;                      // deltaTime() seen in the last physics hook
    int pokes = 0;

    static inline std::vector<std::string>* shared = nullptr;
    // Handed to the next Probe made, so its onCreate (which may run inside add()) already writes.
    static inline std::vector<std::string>* nextJournal = nullptr;
    static inline std::string nextLabel;

    Probe() : label(std::exchange(nextLabel, {})), journal(std::exchange(nextJournal, nullptr)) {}

    void note(const char* hook) {
        if (auto* j = journal ? journal : shared) j->push_back(label + ":" + hook);
    }
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onPhysicsStep() override {
        physicsDelta = host().deltaTime();
        note("physics");
    }
    void onRemove() override { note("remove"); }
    void Poke() {
        ++pokes;
        note("poke");
    }
};

/// Journal lines of one hook only, in order.
inline std::vector<std::string> only(const std::vector<std::string>& j, const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& l : j)
        if (l.size() > hook.size() && l.compare(l.size() - hook.size(), hook.size(), hook) == 0 &&
            l[l.size() - hook.size() - 1] == ':')
            out.push_back(l);
    return out;
}

/// Add a probe labelled label that writes to journal.
inline Probe& probe(Object& o, std::vector<std::string>& journal, std::string label) {
    Probe::nextJournal = &journal;
    Probe::nextLabel = std::move(label);
    return o.add<Probe>();
}

/// The fixture content folder with scenes One, Two, Broken and the template Pair.
inline std::string fixtureContent() { return std::string(SIDEARM_FIXTURES_DIR) + "/engine/content"; }

}  // namespace sidearm::test
