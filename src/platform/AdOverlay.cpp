/*
 * Shows adverts over the game, a banner along the bottom edge and a card across the middle, and
 * decides whether input reaches the game. Presses and keys pass through to the InputMapper unless
 * a card is showing; then presses stay here and only the closing keys act. Geometry and card state
 * are worked out afresh on each call from the screen size, the AdScreen and the time, so drawing
 * and hit tests share one layout. What is remembered between calls is which pointers went down on
 * a card.
 */
#include "platform/AdOverlay.hpp"

#include <algorithm>
#include <cmath>

#include "platform/CanvasFit.hpp"
#include "platform/DrawList.hpp"
#include "platform/InputMapper.hpp"
#include "platform/SceneWalk.hpp"

namespace sidearm {
namespace {

constexpr float kCardWidth = 720, kCardHeight = 400;  // canvas units
constexpr float kCloseSize = 64, kCloseInset = 14;
constexpr float kBarHeight = 24, kBarMargin = 48, kBarLift = 70;

Color shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

bool closesCard(const std::string& key) { return key == "Escape" || key == "AC Back" || key == "Pad B" || key == "Pad Back"; }

}  // namespace

// ads may be null: up() is then false, so presses and keys go straight to the mapper.
AdOverlay::AdOverlay(AdScreen* ads, InputMapper& mapper) : ads_(ads), mapper_(mapper) {}

// Results are in screen pixels, y up. At scale 1 on a 1280 x 720 screen the card spans (280, 160)
// to (1000, 560) and the close button starts at (922, 482), 14 units in from the card's top right
// corner.
AdOverlay::Layout AdOverlay::layout(Vec2 screen) {
    const float s = CanvasFit(screen).scale();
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

// A now earlier than the start counts as no time elapsed, and a length of zero or less is earned
// at once with a full bar. With a length of 5 s and 3.2 s elapsed, progress is 0.64 and the status
// reads 2 s.
std::optional<AdOverlay::Card> AdOverlay::card(const AdScreen& ads, Clock::time_point now) {
    const auto showing = ads.showing();
    if (!showing) return std::nullopt;
    const double length = std::max(0.0, static_cast<double>(ads.showLength()));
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
        // Rounding up keeps the countdown at 1 or more until the reward is earned.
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
        // A press left over from a card whose release never came would otherwise swallow this
        // pointer's next release, and the mapper would see it held.
        pointers_.erase(id);
        mapper_.pointerDown(id, screen, screenSize, leftMouse);
        return;
    }
    // A press off the button is stored too, as false, so that its release is kept from the mapper.
    pointers_[id] = layout(screenSize).close.contains(screen);
}

// Where the press began decides who gets the release, not whether a card is up now: a press the
// game saw before the card appeared still ends in the mapper.
void AdOverlay::pointerUp(long id, Vec2 screen, Vec2 screenSize) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) {
        mapper_.pointerUp(id, screen, screenSize);
        return;
    }
    // A press that began on the card ends there too, even when the card went meanwhile.
    const bool onClose = it->second;
    pointers_.erase(it);
    // Press and release must both land on the button, so sliding off it before letting go cancels
    // the close.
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

// Later calls paint over earlier ones: the banner lies under the dimming, and the close button
// comes last.
void AdOverlay::draw(const AdScreen& ads, Vec2 screen, Clock::time_point now, DrawList& out) {
    const Layout l = layout(screen);
    const float h = screen.y;
    // Boxes are y up from the bottom left; the list is y down from the top left.
    auto top = [&](const Box& b) { return Vec2{b.min.x, h - b.min.y - b.size.y}; };
    auto panel = [&](const Box& b, Color c) { out.rect(top(b), b.size, c, shade(c, 0.6f)); };
    auto text = [&](const std::string& t, int size, Color c, const Box& b) {
        // Small screens keep at least 6 pixels: size 22 at scale 0.2 rounds to 4 and is raised to
        // 6.
        const int pixels = std::max(6, static_cast<int>(std::lround(static_cast<float>(size) * l.scale)));
        out.label(t, pixels, c, DrawList::Align::Center, top(b), b.size);
    };
    auto inset = [&](const Box& b, float left, float right) {  // canvas units off each side
        return Box{{b.min.x + left * l.scale, b.min.y}, {b.size.x - (left + right) * l.scale, b.size.y}};
    };

    // One slot at the bottom: the newest banner that has filled.
    const auto banners = ads.banners();
    const auto shown = std::find_if(banners.rbegin(), banners.rend(), [](const AdBanner& b) { return b.loaded; });
    if (shown != banners.rend()) {
        panel(l.banner, {0.94f, 0.93f, 0.88f, 1});
        const float tag = 56 * l.scale, pad = 10 * l.scale;
        const Box badge{{l.banner.min.x + pad, l.banner.min.y + pad}, {tag, l.banner.size.y - 2 * pad}};
        panel(badge, {0.96f, 0.71f, 0.16f, 1});
        text("AD", 22, {0.15f, 0.12f, 0.08f, 1}, badge);
        text("Advert", 30, {0.18f, 0.2f, 0.26f, 1}, l.banner);
    }

    const auto c = card(ads, now);
    if (!c) return;
    out.rect({0, 0}, screen, {0, 0, 0, 0.7f});  // the game shows dimly behind
    panel(l.card, {0.14f, 0.16f, 0.21f, 1});
    // In canvas units above the card's bottom edge, the bar takes 70 to 94, the status 124 to 194,
    // the unit id 210 to 260 and the title 280 to 370, so changing one height can make rows
    // overlap.
    const Box titleRow{{l.card.min.x, l.card.min.y + l.card.size.y - 120 * l.scale}, {l.card.size.x, 90 * l.scale}};
    // The close button and its inset take 78 units on the right; 80 off both sides clears it and
    // keeps the title centred.
    text(c->title, 46, {1, 1, 1, 1}, inset(titleRow, 80, 80));
    const Box unitRow{{l.card.min.x, titleRow.min.y - 70 * l.scale}, {l.card.size.x, 50 * l.scale}};
    if (!c->unitId.empty()) text(c->unitId, 22, {0.55f, 0.58f, 0.66f, 1}, unitRow);
    const Box statusRow{{l.card.min.x, l.progress.min.y + l.progress.size.y + 30 * l.scale}, {l.card.size.x, 70 * l.scale}};
    text(c->status, 30, c->rewarded && c->earned ? Color{0.45f, 0.9f, 0.45f, 1} : Color{0.82f, 0.85f, 0.9f, 1}, statusRow);

    panel(l.progress, {0.28f, 0.3f, 0.36f, 1});
    if (c->progress > 0) {
        Box done = l.progress;
        done.size.x *= c->progress;
        const Color bar = !c->rewarded ? Color{0.35f, 0.65f, 0.95f, 1}
                          : c->earned  ? Color{0.35f, 0.8f, 0.4f, 1}
                                       : Color{0.96f, 0.71f, 0.16f, 1};
        out.rect(top(done), done.size, bar);
    }

    // The close button: a light disc with the mark.
    std::vector<Vec2> disc;
    const Vec2 centre = l.close.centre();
    // The shape's points are offsets from the centre in multiples of the button's size; y is
    // flipped here because top() converts only boxes.
    for (Vec2 u : SceneWalk::unitShape(ImageShape::Circle))
        disc.push_back({centre.x + u.x * l.close.size.x, h - (centre.y + u.y * l.close.size.y)});
    out.shape(disc, {0.88f, 0.89f, 0.92f, 1}, {0.4f, 0.42f, 0.48f, 1});
    text(kCloseMark, 40, {0.12f, 0.13f, 0.17f, 1}, l.close);
}

}  // namespace sidearm
