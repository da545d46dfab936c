#pragma once
// Hand-built physics scenes: a World stepping one physics step per frame, boxes and circles placed by
// the test, and a recorder of every contact hook.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/PhysicsWorld.hpp"
#include "engine/World.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/CircleCollider.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/Object.hpp"
#include "support/TestWorld.hpp"

namespace sidearm::testing {

/// Every contact hook, with the other object's name; optional reactions run inside the hooks.
class ContactRecorder final : public Component {
public:
    static constexpr const char* kName = "ContactRecorder";
    static void fields(Fields<ContactRecorder>&) {}

    void onPhysicsStep() override { ++steps; }
    void onTriggerEnter(Object& other) override {
        enters.push_back(other.name());
        if (onEnter) onEnter(other);
    }
    void onTriggerStay(Object& other) override { stays.push_back(other.name()); }
    void onCollisionEnter(Object& other) override {
        collisions.push_back(other.name());
        if (onCollision) onCollision(other);
    }

    int steps = 0;
    std::vector<std::string> enters, stays, collisions;
    std::function<void(Object&)> onEnter, onCollision;
};

struct PhysicsScene {
    static constexpr float kFrame = 0.02f;  // exactly one physics step per frame

    World w{sidearm::test::gameConfig()};

    PhysicsScene() { w.startEmptyScene("t"); }

    PhysicsWorld& physics() { return w.physicsWorld(); }

    /// The body type a scene file names so (a misspelt name fails the test).
    static BodyType bodyType(const std::string& name) {
        const auto names = choiceNames(BodyType{});
        for (std::size_t i = 0; i < names.size(); ++i)
            if (name == names[i]) return static_cast<BodyType>(i);
        ADD_FAILURE() << "no body type \"" << name << "\"";
        return BodyType::Dynamic;
    }
    /// An object at (x, y); with a Body of the given type unless type is empty (then only colliders).
    Object& object(const std::string& name, float x, float y, const std::string& type = "dynamic") {
        Object& o = w.createObject(name);
        o.transform().setPosition({x, y, 0});
        if (!type.empty()) o.add<Body>().type = bodyType(type);
        return o;
    }

    static BoxCollider& box(Object& o, float wdt, float h, bool trigger = false) {
        auto& c = o.add<BoxCollider>();
        c.size = {wdt, h};
        c.trigger = trigger;
        return c;
    }

    static CircleCollider& circle(Object& o, float r, bool trigger = false) {
        auto& c = o.add<CircleCollider>();
        c.radius = r;
        c.trigger = trigger;
        return c;
    }

    static ContactRecorder& recorder(Object& o) { return o.add<ContactRecorder>(); }

    /// Run the creation hooks of what the test built, then n frames of one physics step each.
    void run(int n) {
        w.runPendingCreation();
        for (int i = 0; i < n; ++i) w.frame(kFrame);
    }
};

}  // namespace sidearm::testing
