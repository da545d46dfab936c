#pragma once
// The simulated adverts in a window: where the banner and the full-screen card sit, what the card
// says, and the player's input while a card is up. The card is first in line for input, so nothing
// pressed on it reaches the game's Buttons; releases always pass, so a control held when the card
// opened lets go normally.
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "host/Ads.hpp"
#include "host/Math.hpp"

namespace sidearm {

class InputMapper;
class DrawList;

/// The advert overlay of the window platform.
class AdOverlay final {
public:
    using Clock = AdScreen::Clock;

    /// A rectangle in screen pixels, origin bottom left, y up.
    struct Box {
        Vec2 min, size;
        bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
        Vec2 centre() const { return {min.x + size.x / 2, min.y + size.y / 2}; }
    };
    /// Where everything goes on a screen of a given size.
    struct Layout {
        float scale;   ///< screen pixels per UI unit (the canvas's fit)
        Box banner;    ///< the banner: the 320x50 shape, centred on the bottom edge
        Box card;      ///< the full-screen advert's card, centred
        Box close;     ///< its close button, in the card's top right corner
        Box progress;  ///< its progress bar
    };
    /// What the card shows.
    struct Card {
        bool rewarded = false;
        std::string title;    ///< "Advert" or "Rewarded advert"
        std::string status;   ///< the line under the title: seconds left, or the reward earned
        std::string unitId;   ///< the advert's unit, shown small between them
        float progress = 0;   ///< share of the show length passed, 0..1
        bool earned = false;  ///< the full show length has passed
    };

    /// The banner in canvas units (1.5 times the standard 320x50).
    static constexpr float kBannerWidth = 480, kBannerHeight = 75;
    /// The close button's text.
    static constexpr const char* kCloseMark = "\xC3\x97";

    /// The overlay of ads (none: no adverts are drawn and all input passes) in front of mapper.
    AdOverlay(AdScreen* ads, InputMapper& mapper);

    /// The layout for a screen of this size in pixels.
    static Layout layout(Vec2 screen);
    /// The card of the advert on screen at now, if one is.
    static std::optional<Card> card(const AdScreen& ads, Clock::time_point now);
    /// Add what ads puts on a screen of this size at now to out: the newest loaded banner, and the
    /// card of the advert on screen with the game dimmed behind it.
    static void draw(const AdScreen& ads, Vec2 screen, Clock::time_point now, DrawList& out);

    /// Whether a full-screen advert is up, so input goes to it and not to the game.
    bool up() const;
    /// Close the advert on screen; a rewarded one pays only when its full length has passed.
    void close();

    /// A pointer goes down (see InputMapper::pointerDown); on the card it presses nothing of the game.
    void pointerDown(long id, Vec2 screen, Vec2 screenSize, bool leftMouse);
    /// A pointer comes up; one that went down and comes up on the close button closes the advert.
    void pointerUp(long id, Vec2 screen, Vec2 screenSize);
    /// A key or controller button goes down; with the card up, "Escape", "AC Back", "Pad B" and
    /// "Pad Back" close it and every other key is swallowed.
    void keyDown(const std::string& key, int source = 0);
    /// A key or controller button comes up (always passed on).
    void keyUp(const std::string& key, int source = 0);

private:
    AdScreen* ads_;
    InputMapper& mapper_;
    std::map<long, bool> pointers_;  // pointers that went down on the card: whether on its close button
};

}  // namespace sidearm
