#include "platform/ScriptedInput.hpp"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.hpp"
#include "engine/InputState.hpp"
#include "engine/World.hpp"
#include "host/Component.hpp"
#include "platform/InputMapper.hpp"

namespace sidearm {
namespace {

using nlohmann::json;

constexpr const char* kKinds[] = {"press", "release", "call", "pointer", "wheel"};

std::string shortDump(const json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Checks one event; returns the fault, empty when sound.
std::string readEvent(const json& j, double previousT, const ComponentRegistry& registry, ScriptedInput::Event& e) {
    if (!j.is_object()) return "not an object but " + shortDump(j);
    std::string kind;
    for (auto& [key, value] : j.items()) {
        (void)value;
        if (key == "t" || key == "click") continue;
        bool known = false;
        for (const char* k : kKinds) known = known || key == k;
        if (!known) return "unknown event kind \"" + key + "\" (expected press, release, call, pointer or wheel)";
        if (!kind.empty()) return "more than one kind (\"" + kind + "\" and \"" + key + "\")";
        kind = key;
    }
    if (!j.contains("t")) return "missing \"t\"";
    if (!j["t"].is_number()) return "\"t\" is not a number but " + shortDump(j["t"]);
    e.t = j["t"].get<double>();
    if (e.t < 0) return "\"t\" is negative (" + shortDump(j["t"]) + ")";
    if (e.t < previousT) return "\"t\" " + shortDump(j["t"]) + " comes before the previous event's " + json(previousT).dump();
    if (kind.empty()) return "no event kind (expected press, release, call, pointer or wheel)";
    if (j.contains("click") && (kind != "release" || !j["click"].is_boolean()))
        return "\"click\" belongs to a release and is true or false";
    const json& v = j[kind];
    if (kind == "press" || kind == "release") {
        if (!v.is_string() || v.get<std::string>().empty()) return "\"" + kind + "\" expects a control name (text)";
        e.kind = kind == "press" ? ScriptedInput::Kind::Press : ScriptedInput::Kind::Release;
        e.control = v.get<std::string>();
        if (j.contains("click")) e.click = j["click"].get<bool>();
    } else if (kind == "call") {
        if (!v.is_object()) return "\"call\" expects {\"object\", \"component\", \"op\"}";
        for (const char* k : {"object", "component", "op"})
            if (!v.contains(k) || !v[k].is_string()) return std::string("\"call\" needs \"") + k + "\" (text)";
        for (auto& [key, value] : v.items()) {
            (void)value;
            if (key != "object" && key != "component" && key != "op") return "\"call\" has an unknown key \"" + key + "\"";
        }
        e.kind = ScriptedInput::Kind::Call;
        e.object = v["object"].get<std::string>();
        e.component = v["component"].get<std::string>();
        e.op = v["op"].get<std::string>();
        const ComponentInfo* info = registry.find(e.component);
        if (!info) return "unknown component kind \"" + e.component + "\"";
        if (!info->fields.findOperation(e.op)) return "unknown operation \"" + e.op + "\" of " + e.component;
    } else if (kind == "pointer") {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return "\"pointer\" expects [x, y] in screen pixels";
        e.kind = ScriptedInput::Kind::Pointer;
        e.pointer = {v[0].get<float>(), v[1].get<float>()};
    } else {
        if (!v.is_number()) return "\"wheel\" expects a number";
        e.kind = ScriptedInput::Kind::Wheel;
        e.wheel = v.get<float>();
    }
    return {};
}

}  // namespace

std::optional<ScriptedInput> ScriptedInput::load(const std::string& path, const ComponentRegistry& registry,
                                                 std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(path, text.str(), registry, error);
}

std::optional<ScriptedInput> ScriptedInput::parse(const std::string& path, const std::string& text,
                                                  const ComponentRegistry& registry, std::string& error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        error = path + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error = path + ": not a list of events";
        return std::nullopt;
    }
    ScriptedInput script;
    script.path_ = path;
    double previous = 0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        Event e;
        if (std::string what = readEvent(doc[i], previous, registry, e); !what.empty()) {
            error = path + ": event " + std::to_string(i) + ": " + what;
            return std::nullopt;
        }
        previous = e.t;
        script.events_.push_back(std::move(e));
    }
    return script;
}

std::string ScriptedInput::checkControls(World& world) const {
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        if ((e.kind == Kind::Press || e.kind == Kind::Release) && !InputMapper::controlExists(world, e.control))
            return path_ + ": event " + std::to_string(i) + ": no Button in scene \"" + world.activeSceneName() +
                   "\" answers to \"" + e.control + "\" (neither by its object's name nor by its keys)";
    }
    return {};
}

void ScriptedInput::apply(World& world, InputMapper& mapper, double clock) {
    // A little slack, so an event at 0.5 s lands on frame 30 at 1/60 s despite rounding in the sum.
    constexpr double kSlack = 1e-6;
    for (; next_ < events_.size() && events_[next_].t <= clock + kSlack; ++next_) {
        const Event& e = events_[next_];
        const std::string where = path_ + ": event " + std::to_string(next_) + ": ";
        switch (e.kind) {
            case Kind::Press:
                if (!mapper.pressControl(e.control)) world.log().warning(where + "no shown Button answers to \"" + e.control + "\" now");
                break;
            case Kind::Release: mapper.releaseControl(e.control, e.click); break;
            case Kind::Pointer: world.inputState().setPointer(e.pointer); break;
            case Kind::Wheel: world.inputState().setAxis("Mouse ScrollWheel", e.wheel); break;
            case Kind::Call: {
                Object* o = world.findByName(e.object);
                Component* target = nullptr;
                if (o)
                    for (auto& c : o->components())
                        if (auto* info = world.registry().of(*c); info && info->name == e.component) {
                            target = c.get();
                            break;
                        }
                if (!target)
                    world.log().warning(where + "no object \"" + e.object + "\" with a " + e.component + " now");
                else
                    world.registry().call(*target, e.op);
                break;
            }
        }
    }
}

}  // namespace sidearm
