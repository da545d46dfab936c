#pragma once
// A World with an empty scene, on-screen Buttons built by hand, and a component that counts what
// the Buttons' bindings call, for the platform tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.hpp"
#include "engine/InputState.hpp"
#include "engine/World.hpp"
#include "host/Button.hpp"
#include "host/Fields.hpp"
#include "host/Input.hpp"
#include "host/UIRect.hpp"
#include "support/TestWorld.hpp"

namespace sidearm::testing {

/// Counts the operations bound to it and samples the wheel and pointer every frame.
class Counter final : public Component {
public:
    static constexpr const char* kName = "Counter";
    static void fields(Fields<Counter>& f) {
        f.op("Press", &Counter::Press).op("Release", &Counter::Release).op("Click", &Counter::Click).op("Poke", &Counter::Poke);
    }
    int presses = 0, releases = 0, clicks = 0, pokes = 0;
    std::vector<float> wheel;   // "Mouse ScrollWheel" in each frame's update
    std::vector<Vec2> pointer;  // the pointer in each frame's update
    void Press() { ++presses; }
    void Release() { ++releases; }
    void Click() { ++clicks; }
    void Poke() { ++pokes; }
    void onUpdate() override {
        wheel.push_back(host().input().axis("Mouse ScrollWheel"));
        pointer.push_back(host().input().pointer());
    }
};

class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() {
        world.registry().add<Counter>();
        world.log().addSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
        world.startEmptyScene("test");
        counter = &world.createObject("Counter").add<Counter>();
    }
    ~PlatformTest() override {
        for (auto& f : files) std::filesystem::remove(f);
    }

    /// A Button on an object of that name, its rectangle centred at (x, y) on the canvas, bound to the counter.
    Button& addButton(const std::string& name, Vec2 centre, Vec2 size, std::vector<std::string> keys = {}) {
        Object& o = world.createObject(name);
        auto& rect = o.add<UIRect>();
        rect.anchor = {0, 0};
        rect.position = centre;
        rect.size = size;
        auto& b = o.add<Button>();
        b.keys = std::move(keys);
        Ref<Object> target(&counter->object());
        b.onPress.push_back({target, "Counter", "Press"});
        b.onRelease.push_back({target, "Counter", "Release"});
        b.onClick.push_back({target, "Counter", "Click"});
        return b;
    }

    /// Write text to a scratch file that goes with the test.
    std::string writeFile(const std::string& name, const std::string& text) {
        auto path =
            (std::filesystem::temp_directory_path() / ("sidearm_platform_" + std::to_string(::getpid()) + "_" + name)).string();
        std::ofstream(path) << text;
        files.push_back(path);
        return path;
    }

    bool logged(const std::string& fragment) const {
        for (auto& l : log)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    World world{sidearm::test::gameConfig()};
    Counter* counter = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> files;
};

}  // namespace sidearm::testing
