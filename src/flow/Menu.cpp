#include "flow/Menu.hpp"

#include <algorithm>

#include "ads/RewardedAds.hpp"
#include "flow/BackKey.hpp"
#include "game/CoinBalance.hpp"
#include "game/LevelCatalogue.hpp"
#include "game/StoredValues.hpp"
#include "host/Button.hpp"
#include "host/Host.hpp"
#include "host/Image.hpp"
#include "host/Input.hpp"
#include "host/Log.hpp"
#include "host/Text.hpp"
#include "host/UIRect.hpp"

namespace sidearm {

void Menu::fields(Fields<Menu>& f) {
    f.runtime("bname", &Menu::bname)
        .runtime("cointp", &Menu::cointp)
        .setting("coinText", &Menu::coinText)
        .setting("CntCanvas", &Menu::CntCanvas)
        .setting("shopCanvas", &Menu::shopCanvas)
        .runtime("bwin", &Menu::bwin)
        .setting("buttons", &Menu::buttons)
        .runtime("btn", &Menu::btn)
        .setting("ra", &Menu::ra)
        .setting("notice", &Menu::notice)
        .setting("payButton", &Menu::payButton)
        .op("Play", &Menu::Play)
        .op("PlayNext", &Menu::PlayNext)
        .op("Quit", &Menu::Quit)
        .op("LoadScene", &Menu::LoadScene)
        .op("Continue", &Menu::Continue)
        .op("FirstScene", &Menu::FirstScene)
        .op("FakeCoin", &Menu::FakeCoin)
        .op("WatchAds", &Menu::WatchAds)
        .op("Locked", &Menu::Locked)
        .check(&Menu::checkLevelButtons);
}

std::optional<LoadProblem> Menu::checkLevelButtons(const LoadView& view) {
    const int container = view.objectSetting("buttons");
    if (container < 0) return std::nullopt;
    const std::vector<int> children = view.children(container);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int child = children[i];
        if (!view.carries(child, Button::kName)) continue;  // a gap keeps its place and opens nothing
        const std::string expected = std::to_string(i + 1);
        if (i >= static_cast<std::size_t>(kLevelCount))
            return LoadProblem{
                child, "level button " + std::to_string(i + 1) + " is past the last level, " + std::to_string(kLevelCount)};
        if (view.name(child) != expected)
            return LoadProblem{
                child, "a level button must be named for its level: \"" + expected + "\" here, not \"" + view.name(child) + "\""};
    }
    return std::nullopt;
}

void Menu::onStart() {
    btn.clear();
    if (buttons)
        for (Object* child : buttons->children()) btn.emplace_back(child->get<Button>());  // none keeps positions aligned
    ButtonsCheck();
}

void Menu::onUpdate() {
    cointp = CoinBalance::read(host());
    if (coinText) coinText->text = std::to_string(cointp);
    // Greyed while short; a press on it then still reaches Continue (onRefused), which says why.
    if (Button* pay = payButton.get()) pay->interactable = cointp >= kStartPrice;
}

void Menu::ButtonsCheck() {
    // A damaged save may hold any number; below 0 opens level 1 as a fresh one does, past the last
    // level opens every level.
    bwin = readClamped(host(), kName, kWinKey, 0, kLevelCount);
    const int count = static_cast<int>(btn.size());
    for (int i = 0; i <= bwin && i < count; ++i)
        if (Button* b = btn[static_cast<std::size_t>(i)].get()) b->interactable = true;
    for (int i = bwin + 1; i < count; ++i)
        if (Button* b = btn[static_cast<std::size_t>(i)].get(); b && !b->interactable) lock(*b);
    // The next level to play; with every level won there is none, so nothing is highlighted.
    if (bwin >= count) return;
    if (Button* next = btn[static_cast<std::size_t>(bwin)].get()) {
        next->transform().setLocalScale({kHighlightScale, kHighlightScale, kHighlightScale});
        if (auto* image = next->object().get<Image>()) image->color = {0, 1, 0, 1};
    }
}

void Menu::lock(Button& button) {
    if (button.object().findChild("Lock")) return;  // a second check marks nothing twice
    // A padlock drawn in the button's lower right corner: the shackle behind, the body over it.
    Object& mark = host().createObject("Lock", &button.object());
    auto& box = mark.add<UIRect>();
    box.anchor = {1, 0};
    box.pivot = {1, 0};
    box.position = {-3, 3};
    box.size = {22, 24};
    auto part = [&](const char* name, ImageShape shape, Vec2 at, Vec2 size, Color color) {
        Object& o = host().createObject(name, &mark);
        auto& r = o.add<UIRect>();
        r.anchor = {0.5f, 0};
        r.pivot = {0.5f, 0};
        r.position = at;
        r.size = size;
        auto& image = o.add<Image>();
        image.shape = shape;
        image.color = color;
    };
    part("Shackle", ImageShape::Circle, {0, 8}, {14, 16}, {0.85f, 0.85f, 0.88f, 1});
    part("Hollow", ImageShape::Circle, {0, 11}, {7, 8}, {0.24f, 0.29f, 0.39f, 1});  // the greyed button behind
    part("Body", ImageShape::Box, {0, 0}, {20, 13}, {0.98f, 0.78f, 0.25f, 1});
    button.onRefused.push_back({&object(), kName, "Locked"});
}

void Menu::say(const std::string& line) {
    if (!notice) return;
    notice->text = line;
    notice->object().setShown(true);
    cancelInvoke("HideNotice");  // a new notice gets its full time
    invoke("HideNotice", kNoticeSeconds, [this] {
        if (notice) notice->object().setShown(false);
    });
}

void Menu::Locked() {
    const std::string name = selectedName();
    const auto n = levelNumberOf("b" + name);
    if (!n || *n < 2) return;
    say("Level " + name + " is locked: win level " + std::to_string(*n - 1) + " to open it");
}

void Menu::Play() { host().loadScene(kMenuScene); }

void Menu::PlayNext() {
    // PLAY's keys reach it under an open panel too; the panel on top has the player's attention.
    if ((CntCanvas && CntCanvas->shownSelf()) || (shopCanvas && shopCanvas->shownSelf())) return;
    if (auto* back = object().get<BackKey>(); back && back->anyOpen()) return;
    if (btn.empty()) return;
    const auto at = static_cast<std::size_t>(std::clamp<std::int32_t>(bwin, 0, static_cast<std::int32_t>(btn.size()) - 1));
    Button* next = btn[at].get();
    if (!next || !next->interactable) return;
    // As if the player had tapped it, so the button's own binding decides between free and paid.
    next->press();
    next->release(true);
}

void Menu::Quit() { host().quit(); }

std::string Menu::selectedName() const {
    Object* selected = host().input().selected();
    return selected ? selected->name() : std::string();
}

std::string Menu::levelSceneOf(const std::string& buttonName) const {
    const std::string scene = "b" + buttonName;
    const auto n = levelNumberOf(scene);
    if (!n || *n < 1) return {};
    const auto& list = host().sceneList();
    return std::find(list.begin(), list.end(), scene) != list.end() ? scene : std::string();
}

void Menu::LoadScene() {
    bname = selectedName();
    if (CntCanvas) CntCanvas->setShown(true);
    if (cointp < kStartPrice)
        say("A level costs " + std::to_string(kStartPrice) + " coins to start; you have " + std::to_string(cointp));
}

void Menu::Continue() {
    // Only a level that can load is paid for: no button pressed yet, or one that stands for no level,
    // leaves the coins where they are.
    const std::string scene = levelSceneOf(bname);
    if (scene.empty()) {
        host().log().warning("Menu: \"" + bname + "\" is not a level; nothing paid");
        if (CntCanvas) CntCanvas->setShown(false);
        return;
    }
    if (cointp < kStartPrice) {
        say("Not enough coins: " + std::to_string(kStartPrice) + " to start, you have " + std::to_string(cointp) +
            ". Win levels, or take free coins here");
        if (shopCanvas) shopCanvas->setShown(true);
        if (CntCanvas) CntCanvas->setShown(false);
        return;
    }
    cointp -= kStartPrice;
    CoinBalance::write(host(), cointp);
    host().loadScene(scene);
}

void Menu::FirstScene() {
    bname = selectedName();
    const std::string scene = levelSceneOf(bname);
    if (scene.empty()) {
        host().log().warning("Menu: \"" + bname + "\" is not a level");
        return;
    }
    host().loadScene(scene);
}

void Menu::FakeCoin() {
    cointp = CoinBalance::plus(cointp, kFreeCoins);
    CoinBalance::write(host(), cointp);
}

void Menu::WatchAds() {
    if (ra) ra->Clickonrewardshow();
}

}  // namespace sidearm
