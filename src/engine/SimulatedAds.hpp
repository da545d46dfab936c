#pragma once
// The built-in advertising service. Loads finish after a delay on a worker thread (or, where there are no
// threads, in runDue on the game thread once a frame); every callback is handed to the game thread through
// the poster, so components only ever see it at a frame's start.
// Headless, a shown advert closes by itself; in a window the platform draws it and the player closes it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/Ads.hpp"

namespace sidearm {

/// How the simulated service behaves.
struct SimulatedAdsOptions {
    float loadDelay = 0.5f;    ///< seconds of real time before initialise and loads complete
    float showLength = 2.0f;   ///< seconds an advert runs (headless: then it closes by itself)
    bool failLoad = false;     ///< every load fails with "simulated: no fill"
    bool failShow = false;     ///< every show fails with the failed-to-show event
    bool headless = true;      ///< false: the platform shows the advert and calls closeShowing
    bool drivenClock = false;  ///< time moves only by advanceTo (headless runs repeat exactly)
    bool threaded = true;      ///< false: no worker; runDue (or advanceTo) does the due work on the game thread
};

/// A banner the service holds, as the platform draws it.
using SimulatedBanner = AdBanner;
/// The advert on screen.
using SimulatedShowing = AdShowing;

class SimulatedAds final : public Ads, public AdScreen {
public:
    /// Hands a call to the game thread (World::post).
    using Poster = std::function<void(std::function<void()>)>;

    explicit SimulatedAds(SimulatedAdsOptions options = {});
    ~SimulatedAds() override;
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    // ---- Ads ----
    void initialize(std::function<void()> done) override;
    AdHandle createBanner(std::string_view unitId) override;
    void loadBanner(AdHandle banner, const AdRequest& request) override;
    void destroyBanner(AdHandle banner) override;
    void loadInterstitial(std::string_view unitId, const AdRequest& request,
                          std::function<void(AdHandle, const AdError*)> done) override;
    void showInterstitial(AdHandle ad) override;
    void loadRewarded(std::string_view unitId, const AdRequest& request,
                      std::function<void(AdHandle, const AdError*)> done) override;
    void showRewarded(AdHandle ad, std::function<void()> onReward) override;
    void onClosed(AdHandle ad, std::function<void()> handler) override;
    void onFailedToShow(AdHandle ad, std::function<void(const AdError&)> handler) override;
    bool canShow(AdHandle ad) const override;
    void destroy(AdHandle ad) override;
    AdScreen* screen() override { return this; }

    // ---- Engine and platform side ----
    /// Where callbacks go. Without one they are dropped; after setPoster({}) returns, the old
    /// poster is never called again (the World clears it before it goes).
    void setPoster(Poster poster);
    /// The behaviour options.
    const SimulatedAdsOptions& options() const { return options_; }
    float showLength() const override { return options_.showLength; }
    bool drivenClock() const override { return options_.drivenClock; }
    /// Every banner created and not destroyed, in creation order.
    std::vector<SimulatedBanner> banners() const override;
    /// The advert on screen, if any.
    std::optional<SimulatedShowing> showing() const override;
    /// Close the advert on screen (windowed mode; the player's close). A rewarded advert pays only
    /// when watchedToEnd and its full show length has passed.
    void closeShowing(bool watchedToEnd) override;
    /// Whether handle names a live interstitial or rewarded advert (loading, loaded or shown).
    bool alive(AdHandle ad) const;
    /// Block until no timed work is queued or running (tests and benchmarks with short delays).
    void waitIdle();
    /// The service's time: the wall clock, or the driven one (what showing().since is measured on).
    Clock::time_point now() const override;
    /// With a driven clock: move the service's time to t seconds from its start and return once every
    /// piece of work due by then has been done and handed over, so the next frame sees all of it.
    void advanceTo(double t) override;
    /// Without a worker: do, in due order, every piece of work due by now() (work it queues too, when due),
    /// handing its callbacks over as the worker would. Nothing with a worker, which does it itself.
    void runDue() override;

    /// The error text of a failed load.
    static constexpr const char* kNoFill = "simulated: no fill";
    /// The error text of a failed show.
    static constexpr const char* kShowFailed = "simulated: failed to show";

private:
    struct Shared;

    void schedule(float seconds, std::function<void()> run);
    void workerLoop();
    // Without a worker: the first queued work due by now(), taken off the queue; empty when none is.
    std::function<void()> takeDue();
    void load(bool rewarded, std::string_view unitId, std::function<void(AdHandle, const AdError*)> done);
    void show(AdHandle ad, bool rewarded, std::function<void()> onReward);

    SimulatedAdsOptions options_;
    std::shared_ptr<Shared> shared_;

    // The worker's timed queue.
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::condition_variable idle_;
    std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> queue_;  // by due time, then order
    std::uint64_t nextOrder_ = 0;
    bool running_ = false;
    bool stop_ = false;
    Clock::time_point driven_{};  // the driven clock's time; guarded by queueMutex_
    std::thread worker_;
};

}  // namespace sidearm
