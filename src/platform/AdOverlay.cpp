#include "platform/AdOverlay.hpp"

#include <algorithm>
#include <cmath>

#include "platform/InputMapper.hpp"
#include "platform/Letterbox.hpp"

namespace sidearm {
namespace {

constexpr float kCardWidth = 720, kCardHeight = 400;  // canvas units
constexpr float kCloseSize = 64, kCloseInset = 14;
constexpr float kBarHeight = 24, kBarMargin = 48, kBarLift = 70;

bool closesCard(const std::string& key) {
    return key == "Escape" || key == "AC Back" || key == "Pad B" || key == "Pad Back";
}

}  // namespace

AdOverlay::AdOverlay(SimulatedAds* ads, InputMapper& mapper) : ads_(ads), mapper_(mapper) {}

AdOverlay::Layout AdOverlay::layout(Vec2 screen) {
    const Letterbox box(screen);
    const float s = box.scale();
    Layout l{};
    l.scale = s;
    // The banner hugs the screen's own bottom edge, not the canvas's, so it never floats on a bar.
    l.banner = {{(screen.x - kBannerWidth * s) / 2, 0}, {kBannerWidth * s, kBannerHeight * s}};
    const Vec2 cardSize{kCardWidth * s, kCardHeight * s};
    l.card = {{(screen.x - cardSize.x) / 2, (screen.y - cardSize.y) / 2}, cardSize};
    const float close = kCloseSize * s, inset = kCloseInset * s;
    l.close = {{l.card.min.x + cardSize.x - inset - close, l.card.min.y + cardSize.y - inset - close}, {close, close}};
    l.progress = {{l.card.min.x + kBarMargin * s, l.card.min.y + kBarLift * s},
                  {cardSize.x - 2 * kBarMargin * s, kBarHeight * s}};
    return l;
}

std::optional<AdOverlay::Card> AdOverlay::card(const SimulatedAds& ads, Clock::time_point now) {
    const auto showing = ads.showing();
    if (!showing) return std::nullopt;
    const double length = std::max(0.0, static_cast<double>(ads.options().showLength));
    const double elapsed = std::max(0.0, std::chrono::duration<double>(now - showing->since).count());
    Card c;
    c.rewarded = showing->rewarded;
    c.unitId = showing->unitId;
    c.earned = elapsed >= length;
    c.progress = length > 0 ? static_cast<float>(std::min(1.0, elapsed / length)) : 1.f;
    if (!c.rewarded) {
        c.title = "Advert";
        c.status = "Close it at any time";
    } else {
        c.title = "Rewarded advert";
        c.status = c.earned ? "Reward earned: close to collect"
                            : "Reward in " + std::to_string(static_cast<long>(std::ceil(length - elapsed))) + " s";
    }
    return c;
}

bool AdOverlay::up() const { return ads_ && ads_->showing().has_value(); }

void AdOverlay::close() {
    if (!ads_) return;
    // Closing early is the player's right; it just pays nothing.
    const auto c = card(*ads_, Clock::now());
    if (c) ads_->closeShowing(c->earned);
}

void AdOverlay::pointerDown(long id, Vec2 screen, Vec2 screenSize, bool leftMouse) {
    if (!up()) {
        pointers_.erase(id);
        mapper_.pointerDown(id, screen, screenSize, leftMouse);
        return;
    }
    pointers_[id] = layout(screenSize).close.contains(screen);
}

void AdOverlay::pointerUp(long id, Vec2 screen, Vec2 screenSize) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) {
        mapper_.pointerUp(id, screen, screenSize);
        return;
    }
    // A press that began on the card ends there too, even when the card went meanwhile.
    const bool onClose = it->second;
    pointers_.erase(it);
    if (onClose && up() && layout(screenSize).close.contains(screen)) close();
}

void AdOverlay::keyDown(const std::string& key, int source) {
    if (!up()) {
        mapper_.keyDown(key, source);
        return;
    }
    if (closesCard(key)) close();
}

void AdOverlay::keyUp(const std::string& key, int source) {
    // The mapper ignores the release of a press it never saw, so this is always safe to pass.
    mapper_.keyUp(key, source);
}

}  // namespace sidearm
