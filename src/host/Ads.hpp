#pragma once
// The advertising service: banner, interstitial and rewarded adverts. Every callback runs on the
// game thread at the start of a frame; callers guard their own lifetime (capture a Ref to themselves).
#include <cstdint>
#include <functional>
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
};

}  // namespace sidearm
