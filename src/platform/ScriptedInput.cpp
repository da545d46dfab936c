/*
 * Plays a timed list of input events, read from JSON, into a running World. Loading checks the
 * whole list first: one faulty event makes parse return nothing, with the path, the event's index
 * and the reason in error. What needs a live scene is left until later: checkControls looks up
 * press and release controls in the active scene, and apply finds the object of a call only when
 * that event is due. apply is meant to be called again and again with a growing clock; next_
 * remembers how far the list has been played.
 */
#include "platform/ScriptedInput.hpp"

#include <cfloat>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.hpp"
#include "engine/InputState.hpp"
#include "engine/JsonDoc.hpp"
#include "engine/World.hpp"
#include "host/Component.hpp"
#include "host/Log.hpp"
#include "platform/InputMapper.hpp"

namespace sidearm {
namespace {

using JNode = JsonDoc::Node;

// A kind added here also needs its own branch in readEvent, whose last else reads whatever is left
// as a wheel turn. The messages below spell the kinds out again.
constexpr const char* kKinds[] = {"press", "release", "call", "pointer", "wheel"};

std::string got(const JNode& j) { return JsonDoc::describe(j); }

// A number a float holds (pointer coordinates, wheel turns); a larger one would overflow the conversion.
bool readFloat(const JNode& j, float& out) {
    if (!j.isNumber() || !std::isfinite(j.number) || std::fabs(j.number) > FLT_MAX) return false;
    out = static_cast<float>(j.number);
    return true;
}

// Checks one event; returns the fault, empty when sound.
std::string readEvent(const JsonDoc& doc, const JNode& j, double previousT, const ComponentRegistry& registry,
                      ScriptedInput::Event& e) {
    if (!j.isObject()) return "not an object but " + got(j);
    if (auto* k = doc.repeatedKey(j)) return "key " + Log::quoted(*k) + " given twice";
    std::string kind;
    for (const JNode& m : doc.items(j)) {
        // These two go along with a kind and are not kinds themselves; click is checked further
        // down, once the kind is known.
        if (m.key == "t" || m.key == "click") continue;
        bool known = false;
        for (const char* k : kKinds) known = known || m.key == k;
        if (!known) return "unknown event kind " + Log::quoted(m.key) + " (expected press, release, call, pointer or wheel)";
        if (!kind.empty()) return "more than one kind (\"" + kind + "\" and \"" + std::string(m.key) + "\")";
        kind = m.key;
    }
    const JNode* t = doc.find(j, "t");
    if (!t) return "missing \"t\"";
    if (!t->isNumber()) return "\"t\" is not a number but " + got(*t);
    e.t = t->number;
    if (e.t < 0) return "\"t\" is negative (" + got(*t) + ")";
    // Equal times pass, so events at the same moment keep their order in the list. dump writes the
    // number briefly, 0.5 where std::to_string would give 0.500000.
    if (e.t < previousT) return "\"t\" " + got(*t) + " comes before the previous event's " + nlohmann::json(previousT).dump();
    if (kind.empty()) return "no event kind (expected press, release, call, pointer or wheel)";
    const JNode* click = doc.find(j, "click");
    if (click && (kind != "release" || !click->isBool())) return "\"click\" belongs to a release and is true or false";
    // find has a node to return here: kind was copied from one of this object's own keys, and an
    // empty kind has already returned.
    const JNode& v = *doc.find(j, kind);
    if (kind == "press" || kind == "release") {
        if (!v.isString() || v.text.empty()) return "\"" + kind + "\" expects a control name (text)";
        e.kind = kind == "press" ? ScriptedInput::Kind::Press : ScriptedInput::Kind::Release;
        e.control = v.text;
        // A release that gives no click keeps the value a new Event starts with.
        if (click) e.click = click->boolean;
    } else if (kind == "call") {
        if (!v.isObject()) return "\"call\" expects {\"object\", \"component\", \"op\"}";
        if (auto* k = doc.repeatedKey(v)) return "\"call\": key " + Log::quoted(*k) + " given twice";
        // All three must be present as text before the lines below dereference what find returns
        // for them.
        for (const char* k : {"object", "component", "op"}) {
            const JNode* part = doc.find(v, k);
            if (!part || !part->isString()) return std::string("\"call\" needs \"") + k + "\" (text)";
        }
        for (const JNode& m : doc.items(v))
            if (m.key != "object" && m.key != "component" && m.key != "op")
                return "\"call\" has an unknown key " + Log::quoted(m.key);
        e.kind = ScriptedInput::Kind::Call;
        e.object = doc.find(v, "object")->text;
        e.component = doc.find(v, "component")->text;
        e.op = doc.find(v, "op")->text;
        // Component and operation are looked up while loading, so a misspelt one rejects the
        // script instead of failing halfway through a run.
        const ComponentInfo* info = registry.find(e.component);
        if (!info) return "unknown component kind " + Log::quoted(e.component);
        if (!info->fields.findOperation(e.op)) return "unknown operation " + Log::quoted(e.op) + " of " + e.component;
    } else if (kind == "pointer") {
        auto xy = doc.items(v);
        // The order matters: the size is tested before xy[0] and xy[1] are read.
        if (!v.isArray() || xy.size() != 2 || !readFloat(xy[0], e.pointer.x) || !readFloat(xy[1], e.pointer.y))
            return "\"pointer\" expects [x, y] in screen pixels";
        e.kind = ScriptedInput::Kind::Pointer;
    } else {
        if (!readFloat(v, e.wheel)) return "\"wheel\" expects a number";
        e.kind = ScriptedInput::Kind::Wheel;
    }
    return {};
}

}  // namespace

std::optional<ScriptedInput> ScriptedInput::load(const std::string& path, const ComponentRegistry& registry, std::string& error) {
    std::string text, why;
    if (!JsonDoc::readFile(path, text, why)) {
        error = path + ": " + why;
        return std::nullopt;
    }
    return parse(path, text, registry, error);
}

std::optional<ScriptedInput> ScriptedInput::parse(const std::string& path, const std::string& text,
                                                  const ComponentRegistry& registry, std::string& error) {
    JsonDoc doc;
    std::string why;
    if (!doc.parse(text, why)) {
        error = path + ": " + why;
        return std::nullopt;
    }
    if (!doc.root().isArray()) {
        error = path + ": not a list of events";
        return std::nullopt;
    }
    ScriptedInput script;
    script.path_ = path;
    // Starting at 0 suits the first event, as negative times are refused anyway.
    double previous = 0;
    auto list = doc.items(doc.root());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Event e;
        if (std::string what = readEvent(doc, list[i], previous, registry, e); !what.empty()) {
            // Events count from 0, as in checkControls and apply, so a number means the same entry
            // in every message.
            error = path + ": event " + std::to_string(i) + ": " + what;
            return std::nullopt;
        }
        previous = e.t;
        script.events_.push_back(std::move(e));
    }
    return script;
}

// Returns the first fault, or an empty string. The answer holds for the scene active at the time
// of the call; call events are not looked at.
std::string ScriptedInput::checkControls(World& world) const {
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        if ((e.kind == Kind::Press || e.kind == Kind::Release) && !InputMapper::controlExists(world, e.control))
            return path_ + ": event " + std::to_string(i) + ": no Button in scene \"" + world.activeSceneName() +
                   "\" answers to \"" + e.control + "\" (neither by its object's name nor by its keys)";
    }
    return {};
}

// Makes every event due by clock, in list order, then stops at the first later one. With events at
// 0.1, 0.1 and 0.5, a clock of 0.2 makes two and leaves next_ at 2.
void ScriptedInput::apply(World& world, InputMapper& mapper, double clock) {
    // A little slack, so an event at 0.5 s lands on frame 30 at 1/60 s despite rounding in the sum.
    constexpr double kSlack = 1e-6;
    for (; next_ < events_.size() && events_[next_].t <= clock + kSlack; ++next_) {
        const Event& e = events_[next_];
        const std::string where = path_ + ": event " + std::to_string(next_) + ": ";
        switch (e.kind) {
            case Kind::Press:
                // A press that finds no Button is logged and passed over; next_ still moves on, so
                // it is not tried again.
                if (!mapper.pressControl(e.control))
                    world.log().warning(where + "no shown Button answers to \"" + e.control + "\" now");
                break;
            case Kind::Release: mapper.releaseControl(e.control, e.click); break;
            case Kind::Pointer: world.inputState().setPointer(e.pointer); break;
            case Kind::Wheel: world.inputState().setAxis("Mouse ScrollWheel", e.wheel); break;
            case Kind::Call: {
                Object* o = world.findByName(e.object);
                // Stays null both when the object is missing and when it lacks the component, so
                // one warning covers the two. If several components share the kind, the first is
                // called.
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
