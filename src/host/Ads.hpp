#pragma once
// The advertising service: banner, interstitial and rewarded adverts. Every callback runs on the
// game thread at the start of a frame; callers guard their own lifetime (capture a Ref to themselves).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sidearm {

/// A banner or advert the service holds; 0 is empty.
using AdHandle = std::uint64_t;

/// What an advert is asked for with.
struct AdRequest {
    std::vector<std::string> keywords;  ///< targeting keywords
};

/// Why loading or showing failed.
struct AdError {
    std::string message;  ///< readable description for the log
};

/// A banner as a service that leaves the drawing to the platform holds it.
struct AdBanner {
    AdHandle handle = 0;  ///< its handle
    std::string unitId;   ///< the unit it was created for
    bool loaded = false;  ///< filled, so on screen
};

/// The full-screen advert on screen.
struct AdShowing {
    AdHandle ad = 0;                              ///< its handle
    bool rewarded = false;                        ///< a rewarded advert (else an interstitial)
    std::string unitId;                           ///< its unit
    std::chrono::steady_clock::time_point since;  ///< when it went on screen, on the service's clock
};

/// The side of a service whose adverts the platform draws and the player closes (the simulated one).
/// A network's SDK draws its own adverts and offers none; the platform then draws and swallows nothing.
class AdScreen {
public:
    /// The clock showing times are measured on.
    using Clock = std::chrono::steady_clock;
    virtual ~AdScreen() = default;
    /// Every banner created and not destroyed, in creation order.
    virtual std::vector<AdBanner> banners() const = 0;
    /// The advert on screen, if any.
    virtual std::optional<AdShowing> showing() const = 0;
    /// Seconds an advert runs; a rewarded one pays when closed after them.
    virtual float showLength() const = 0;
    /// Close the advert on screen (the player's close); a rewarded advert pays only when
    /// watchedToEnd and its full show length has passed.
    virtual void closeShowing(bool watchedToEnd) = 0;
    /// The service's time now.
    virtual Clock::time_point now() const = 0;
    /// Whether the service's time moves only by advanceTo, so a headless run repeats exactly.
    virtual bool drivenClock() const = 0;
    /// With a driven clock: move to t seconds from the start and return once everything due is handed over.
    virtual void advanceTo(double t) = 0;
    /// Where the service has no thread of its own: do the work due by now on the game thread. Called once
    /// a frame before it, so what that work hands over reaches the frame as a worker's would.
    virtual void runDue() {}
};

/// The service the advert components call; a simulated one ships, a network's SDK can replace it.
class Ads {
public:
    virtual ~Ads() = default;
    /// Start the service; done runs once it is ready.
    virtual void initialize(std::function<void()> done) = 0;

    /// A banner of the standard size at the bottom of the screen, shown once loaded.
    virtual AdHandle createBanner(std::string_view unitId) = 0;
    /// Fill the banner; no result is reported.
    virtual void loadBanner(AdHandle banner, const AdRequest& request) = 0;
    /// Take the banner off the screen and release it.
    virtual void destroyBanner(AdHandle banner) = 0;

    /// Load an interstitial; done gets a handle and no error, or an error.
    virtual void loadInterstitial(std::string_view unitId, const AdRequest& request,
                                  std::function<void(AdHandle, const AdError*)> done) = 0;
    /// Show a loaded interstitial full screen.
    virtual void showInterstitial(AdHandle ad) = 0;

    /// Load a rewarded advert; done gets a handle and no error, or an error.
    virtual void loadRewarded(std::string_view unitId, const AdRequest& request,
                              std::function<void(AdHandle, const AdError*)> done) = 0;
    /// Show a loaded rewarded advert; onReward runs when the viewer has earned it.
    virtual void showRewarded(AdHandle ad, std::function<void()> onReward) = 0;
    /// Subscribe to the advert's closed event.
    virtual void onClosed(AdHandle ad, std::function<void()> handler) = 0;
    /// Subscribe to the advert's failed-to-show event.
    virtual void onFailedToShow(AdHandle ad, std::function<void(const AdError&)> handler) = 0;

    /// Whether a loaded interstitial or rewarded advert can be shown now.
    virtual bool canShow(AdHandle ad) const = 0;
    /// Release an interstitial or rewarded advert; the handle is dead afterwards.
    virtual void destroy(AdHandle ad) = 0;

    /// The platform's side of the service when the platform draws its adverts, else null.
    virtual AdScreen* screen() { return nullptr; }
};

}  // namespace sidearm
