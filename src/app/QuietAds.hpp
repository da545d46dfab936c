#pragma once
// An advertising service whose adverts never load, and which keeps no thread: the level prover copies
// its process at every branch (fork), and a copy carries no threads of its own.
#include "host/Ads.hpp"

namespace sidearm {

/// Takes every request and answers none; the adverts it is asked for simply never arrive.
class QuietAds final : public Ads {
public:
    void initialize(std::function<void()>) override {}
    AdHandle createBanner(std::string_view) override { return ++next_; }
    void loadBanner(AdHandle, const AdRequest&) override {}
    void destroyBanner(AdHandle) override {}
    void loadInterstitial(std::string_view, const AdRequest&, std::function<void(AdHandle, const AdError*)>) override {}
    void showInterstitial(AdHandle) override {}
    void loadRewarded(std::string_view, const AdRequest&, std::function<void(AdHandle, const AdError*)>) override {}
    void showRewarded(AdHandle, std::function<void()>) override {}
    void onClosed(AdHandle, std::function<void()>) override {}
    void onFailedToShow(AdHandle, std::function<void(const AdError&)>) override {}
    bool canShow(AdHandle) const override { return false; }
    void destroy(AdHandle) override {}

private:
    AdHandle next_ = 0;
};

}  // namespace sidearm
