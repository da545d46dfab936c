#pragma once
// A menu built by hand: a container of level buttons (named "1".. by default, all unselectable),
// the continue and shop panels, the coin display, and a captured log.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/World.hpp"
#include "flow/Menu.hpp"
#include "host/Button.hpp"
#include "host/Image.hpp"
#include "host/Input.hpp"
#include "host/Log.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"
#include "support/TestWorld.hpp"

namespace sidearm::testing {

struct MenuRig {
    World world{sidearm::test::gameConfig()};
    std::vector<std::pair<LogLevel, std::string>> lines;
    Menu* menu = nullptr;
    Object* grid = nullptr;
    Object* cnt = nullptr;
    Object* shop = nullptr;
    Text* coins = nullptr;
    std::vector<Button*> levels;

    /// Twenty level buttons "1" to "20".
    MenuRig() : MenuRig(numbered(20)) {}
    /// Children of the container by name; a name starting with '-' is a child without a button.
    explicit MenuRig(const std::vector<std::string>& names) {
        world.log().addSink([this](LogLevel l, std::string_view t) { lines.emplace_back(l, std::string(t)); });
        world.startEmptyScene("Menu");
        Object& canvas = world.createObject("Canvas");
        grid = &world.createObject("Levels", &canvas);
        for (const std::string& name : names) {
            Object& b = world.createObject(name, grid);
            if (name.starts_with('-')) continue;
            b.add<Image>().color = {0.2f, 0.3f, 0.4f, 1};
            Button& button = b.add<Button>();
            button.interactable = false;
            levels.push_back(&button);
        }
        cnt = &world.createObject("Continue", &canvas);
        shop = &world.createObject("Shop", &canvas);
        cnt->setShown(false);
        shop->setShown(false);
        coins = &world.createObject("Coins", &canvas).add<Text>();
        menu = &world.createObject("Menu").add<Menu>();
        menu->buttons = grid;
        menu->CntCanvas = cnt;
        menu->shopCanvas = shop;
        menu->coinText = coins;
    }
    static std::vector<std::string> numbered(int n) {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back(std::to_string(i));
        return out;
    }
    Store& store() { return world.store(); }
    /// The level button of that name.
    Button* level(std::string_view name) const {
        for (Button* b : levels)
            if (b->object().name() == name) return b;
        return nullptr;
    }
    /// Creation hooks and the first frame.
    void start() {
        world.runPendingCreation();
        world.frame(1.f / 60);
    }
    /// Make an object the selected element, as a press does.
    void select(Object* o) { world.input().setSelected(o); }
    /// Whether a line was logged at that level, and how often.
    int count(LogLevel level, std::string_view prefix) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](auto& l) {
            return l.first == level && std::string_view(l.second).substr(0, prefix.size()) == prefix;
        }));
    }
};

}  // namespace sidearm::testing
