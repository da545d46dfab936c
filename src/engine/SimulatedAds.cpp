/*
 * Stands in for an advert service by running delayed work against a real or driven clock. Every
 * load and show puts work in a queue ordered by due time, which a worker thread runs, or the
 * calling thread when there is none. That work changes the shared state under its mutex, then
 * hands the caller's handlers to the poster to run on the game thread. A poster must be set for
 * handlers to run at all, and without a worker nothing moves until runDue, advanceTo or waitIdle
 * is called.
 */
#include "engine/SimulatedAds.hpp"

#include <algorithm>
#include <map>

namespace sidearm {

namespace {
using Clock = SimulatedAds::Clock;

// Negative and NaN delays count as none; a day is the cap, so the clock arithmetic cannot overflow.
Clock::duration toDuration(float seconds) {
    const double s = seconds > 0 ? std::min(static_cast<double>(seconds), 86400.0) : 0.0;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}
}  // namespace

// State that both threads touch. Calls posted to the game thread hold it weakly, so one that runs
// after the service is gone finds nothing and does nothing.
struct SimulatedAds::Shared {
    // An advert moves forward only, from Loading to Loaded to Showing to Done, so it can be shown
    // once. A forced show failure goes from Loaded straight to Done, and a failed load removes the
    // entry.
    enum class State { Loading, Loaded, Showing, Done };
    struct Advert {
        bool rewarded = false;
        std::string unitId;
        State state = State::Loading;
        std::vector<std::function<void()>> closed;
        std::vector<std::function<void(const AdError&)>> failed;
        std::function<void()> reward;
        Clock::time_point since{};
    };

    // Guards adverts, banners, next and showing. Where queueMutex_ is needed too, this one is
    // taken first; taking them the other way round could deadlock.
    mutable std::mutex mutex;
    std::map<AdHandle, Advert> adverts;
    std::vector<SimulatedBanner> banners;
    AdHandle next = 1;  // handles are never reused
    // 0 means no advert is showing.
    AdHandle showing = 0;

    std::mutex posterMutex;
    Poster poster;

    // Without a poster the call is dropped. The poster runs with posterMutex held, so it must
    // queue the call and not run it on the spot: a handler that posts again would wait for the
    // same mutex.
    void post(std::function<void()> call) {
        std::lock_guard lock(posterMutex);
        if (poster) poster(std::move(call));
    }

    // On the game thread: the failed-to-show handlers of ad, if it still exists.
    static void postFailed(const std::shared_ptr<Shared>& self, AdHandle ad, std::string message) {
        std::weak_ptr<Shared> weak = self;
        self->post([weak, ad, message = std::move(message)] {
            auto s = weak.lock();
            if (!s) return;
            std::vector<std::function<void(const AdError&)>> handlers;
            {
                std::lock_guard lock(s->mutex);
                auto it = s->adverts.find(ad);
                if (it == s->adverts.end()) return;
                // Copied so the handlers run with the mutex free, since they may call back into
                // the service. The list stays in place for a later failed try.
                handlers = it->second.failed;
            }
            const AdError error{message};
            for (auto& h : handlers) h(error);
        });
    }

    // On the game thread: the reward (when paid) and then the closed handlers of ad.
    static void postClosed(const std::shared_ptr<Shared>& self, AdHandle ad, bool paid) {
        std::weak_ptr<Shared> weak = self;
        self->post([weak, ad, paid] {
            auto s = weak.lock();
            if (!s) return;
            std::function<void()> reward;
            std::vector<std::function<void()>> handlers;
            {
                std::lock_guard lock(s->mutex);
                auto it = s->adverts.find(ad);
                if (it == s->adverts.end()) return;
                // Taken out, not copied, so a reward is paid at most once.
                if (paid) reward = std::exchange(it->second.reward, nullptr);
                handlers = it->second.closed;
            }
            if (reward) reward();
            for (auto& h : handlers) h();
        });
    }
};

// The worker starts in the body, once shared_ exists for its work to use.
SimulatedAds::SimulatedAds(SimulatedAdsOptions options) : options_(options), shared_(std::make_shared<Shared>()) {
    if (options_.threaded) worker_ = std::thread([this] { workerLoop(); });
}

SimulatedAds::~SimulatedAds() {
    {
        // Set under the mutex so the worker cannot check stop_, miss the change and then sleep
        // through the notification. Work still queued is dropped; work already running finishes
        // before the join.
        std::lock_guard lock(queueMutex_);
        stop_ = true;
    }
    queueChanged_.notify_all();
    idle_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void SimulatedAds::setPoster(Poster poster) {
    std::lock_guard lock(shared_->posterMutex);
    shared_->poster = std::move(poster);
}

// Takes queueMutex_ when the clock is driven, so callers must not hold it already.
SimulatedAds::Clock::time_point SimulatedAds::now() const {
    if (!options_.drivenClock) return Clock::now();
    std::lock_guard lock(const_cast<std::mutex&>(queueMutex_));
    return driven_;
}

void SimulatedAds::advanceTo(double t) {
    std::unique_lock lock(queueMutex_);
    const auto target = Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t));
    // The driven clock does not go back: an earlier t leaves it where it was.
    if (target > driven_) driven_ = target;
    if (!options_.threaded) {
        lock.unlock();
        runDue();
        return;
    }
    queueChanged_.notify_all();
    // Returns once nothing is running and whatever is left in the queue lies beyond the new time.
    idle_.wait(lock, [this] { return stop_ || (!running_ && (queue_.empty() || queue_.begin()->first.first > driven_)); });
}

// Removes the earliest entry if it is due and hands it over to be run without the lock, or returns
// an empty function. The time is read first because now may take the same mutex.
std::function<void()> SimulatedAds::takeDue() {
    const auto time = now();
    std::lock_guard lock(queueMutex_);
    if (queue_.empty() || queue_.begin()->first.first > time) return {};
    auto run = std::move(queue_.begin()->second);
    queue_.erase(queue_.begin());
    return run;
}

void SimulatedAds::runDue() {
    if (options_.threaded) return;
    // Work queued by work, when already due (a zero delay), runs in this same pass, as the worker would
    // run it before the next frame.
    while (auto run = takeDue()) run();
}

void SimulatedAds::schedule(float seconds, std::function<void()> run) {
    const auto start = now();
    {
        std::lock_guard lock(queueMutex_);
        // The counter breaks ties: two loads scheduled at 2 with a delay of 0.5 are both due at
        // 2.5 and run in the order they were made.
        queue_.emplace(std::pair{start + toDuration(seconds), nextOrder_++}, std::move(run));
    }
    queueChanged_.notify_all();
}

// Holds the lock except while waiting or running work. After each wait it starts again from the
// top, because the first entry, the clock or stop_ may have changed meanwhile.
void SimulatedAds::workerLoop() {
    std::unique_lock lock(queueMutex_);
    while (!stop_) {
        if (queue_.empty()) {
            idle_.notify_all();
            queueChanged_.wait(lock);
            continue;
        }
        const auto due = queue_.begin()->first.first;
        if (options_.drivenClock && driven_ < due) {
            idle_.notify_all();  // nothing due yet: advanceTo may return
            queueChanged_.wait(lock);
            continue;
        }
        if (!options_.drivenClock && Clock::now() < due) {
            // A newly scheduled entry wakes this early, so one due sooner is not kept waiting
            // behind a later one.
            queueChanged_.wait_until(lock, due);
            continue;
        }
        auto run = std::move(queue_.begin()->second);
        queue_.erase(queue_.begin());
        // Set before the lock is released: the entry has already left the queue, so an empty queue
        // alone would look idle.
        running_ = true;
        // Unlocked because the work may itself schedule more or read the clock.
        lock.unlock();
        run();
        run = nullptr;  // release what it captured before reporting idle
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

void SimulatedAds::waitIdle() {
    if (!options_.threaded) {
        // The calling thread does the waiting and the work; a driven clock brings nothing more due.
        for (;;) {
            runDue();
            std::unique_lock lock(queueMutex_);
            if (queue_.empty() || options_.drivenClock) return;
            const auto due = queue_.begin()->first.first;
            // The lock is dropped before sleeping so other threads can still add work.
            lock.unlock();
            std::this_thread::sleep_until(due);
        }
    }
    std::unique_lock lock(queueMutex_);
    // Asks for an empty queue, where advanceTo is content with nothing due.
    idle_.wait(lock, [this] { return stop_ || (queue_.empty() && !running_); });
}

void SimulatedAds::initialize(std::function<void()> done) {
    Shared* s = shared_.get();  // the worker is joined before shared_ goes
    std::weak_ptr<Shared> weak = shared_;
    schedule(options_.loadDelay, [s, weak, done = std::move(done)]() mutable {
        // The delayed step may use s directly, but the posted one runs at a time the service does
        // not control, so it carries the weak pointer.
        s->post([weak, done = std::move(done)] {
            if (weak.lock() && done) done();
        });
    });
}

AdHandle SimulatedAds::createBanner(std::string_view unitId) {
    std::lock_guard lock(shared_->mutex);
    // Banners and adverts draw from one counter, so a handle of one kind cannot match one of the
    // other.
    const AdHandle h = shared_->next++;
    shared_->banners.push_back({h, std::string(unitId), false});
    return h;
}

void SimulatedAds::loadBanner(AdHandle banner, const AdRequest&) {
    Shared* s = shared_.get();
    const bool fail = options_.failLoad;
    {
        std::lock_guard lock(s->mutex);
        // An unknown handle schedules nothing. The banner is looked up again after the delay, as
        // it may be destroyed in between.
        if (std::none_of(s->banners.begin(), s->banners.end(), [&](auto& b) { return b.handle == banner; })) return;
    }
    schedule(options_.loadDelay, [s, banner, fail] {
        if (fail) return;  // a banner that fails to fill simply never shows
        std::lock_guard lock(s->mutex);
        for (auto& b : s->banners)
            if (b.handle == banner) b.loaded = true;
    });
}

void SimulatedAds::destroyBanner(AdHandle banner) {
    std::lock_guard lock(shared_->mutex);
    std::erase_if(shared_->banners, [&](auto& b) { return b.handle == banner; });
}

std::vector<SimulatedBanner> SimulatedAds::banners() const {
    std::lock_guard lock(shared_->mutex);
    // A copy, so the caller can go through it without the lock.
    return shared_->banners;
}

// Shared by both kinds of advert. The entry exists from the start in state Loading, but the caller
// learns its handle only when done is called.
void SimulatedAds::load(bool rewarded, std::string_view unitId, std::function<void(AdHandle, const AdError*)> done) {
    Shared* s = shared_.get();
    AdHandle h;
    {
        std::lock_guard lock(s->mutex);
        h = s->next++;
        auto& a = s->adverts[h];
        a.rewarded = rewarded;
        a.unitId = std::string(unitId);
    }
    std::weak_ptr<Shared> weak = shared_;
    const bool fail = options_.failLoad;
    schedule(options_.loadDelay, [s, weak, h, fail, done = std::move(done)]() mutable {
        {
            std::lock_guard lock(s->mutex);
            auto it = s->adverts.find(h);
            if (it == s->adverts.end()) return;  // destroyed while loading
            if (fail)
                s->adverts.erase(it);
            else
                it->second.state = Shared::State::Loaded;
        }
        s->post([weak, h, fail, done = std::move(done)] {
            auto live = weak.lock();
            if (!live || !done) return;
            if (fail) {
                // Local to this call, so done must not keep the pointer. The handle is 0 because
                // the entry is already gone.
                const AdError error{kNoFill};
                done(0, &error);
                return;
            }
            {
                // The advert may have been destroyed between posting and running; done is then not
                // called at all. The lock ends before done, which may well call show.
                std::lock_guard lock(live->mutex);
                if (!live->adverts.contains(h)) return;
            }
            done(h, nullptr);
        });
    });
}

void SimulatedAds::loadInterstitial(std::string_view unitId, const AdRequest&,
                                    std::function<void(AdHandle, const AdError*)> done) {
    load(false, unitId, std::move(done));
}

void SimulatedAds::loadRewarded(std::string_view unitId, const AdRequest&, std::function<void(AdHandle, const AdError*)> done) {
    load(true, unitId, std::move(done));
}

void SimulatedAds::showInterstitial(AdHandle ad) { show(ad, false, nullptr); }

void SimulatedAds::showRewarded(AdHandle ad, std::function<void()> onReward) { show(ad, true, std::move(onReward)); }

// A refused show is reported through the failed handlers, but an unknown handle or one of the
// other kind is ignored without a word.
void SimulatedAds::show(AdHandle ad, bool rewarded, std::function<void()> onReward) {
    Shared* s = shared_.get();
    std::string failure;
    {
        std::lock_guard lock(s->mutex);
        auto it = s->adverts.find(ad);
        if (it == s->adverts.end() || it->second.rewarded != rewarded) return;  // dead or foreign handle
        auto& a = it->second;
        // Being not ready or finding another advert on screen leaves the state alone, so the
        // caller can try again later. Only the forced failure uses the advert up.
        if (a.state != Shared::State::Loaded)
            failure = "simulated: not ready";
        else if (s->showing != 0)
            failure = "simulated: another advert is showing";
        else if (options_.failShow) {
            failure = kShowFailed;
            a.state = Shared::State::Done;
        } else {
            a.state = Shared::State::Showing;
            a.since = now();
            a.reward = std::move(onReward);
            s->showing = ad;
        }
    }
    if (!failure.empty()) {
        Shared::postFailed(shared_, ad, std::move(failure));
        return;
    }
    if (!options_.headless) return;  // the player closes it
    std::weak_ptr<Shared> weak = shared_;
    schedule(options_.showLength, [s, weak, ad] {
        {
            std::lock_guard lock(s->mutex);
            auto it = s->adverts.find(ad);
            // closeShowing or destroy may have come first, and then the closed handlers must not
            // be posted again from here.
            if (it == s->adverts.end() || it->second.state != Shared::State::Showing) return;
            it->second.state = Shared::State::Done;
            if (s->showing == ad) s->showing = 0;
        }
        // Always passed as paid: an interstitial stored no reward, so for it only the closed
        // handlers run.
        if (auto live = weak.lock()) Shared::postClosed(live, ad, true);
    });
}

std::optional<SimulatedShowing> SimulatedAds::showing() const {
    std::lock_guard lock(shared_->mutex);
    // Handles start at 1, so when showing is 0 the search finds nothing and the result is empty.
    auto it = shared_->adverts.find(shared_->showing);
    if (it == shared_->adverts.end()) return std::nullopt;
    return SimulatedShowing{it->first, it->second.rewarded, it->second.unitId, it->second.since};
}

void SimulatedAds::closeShowing(bool watchedToEnd) {
    AdHandle ad;
    bool paid;
    {
        std::lock_guard lock(shared_->mutex);
        auto it = shared_->adverts.find(shared_->showing);
        if (it == shared_->adverts.end()) return;
        ad = it->first;
        // With a showLength of 5 and a show begun at 10, closing at 14 pays nothing and closing at
        // 15 pays, provided watchedToEnd is also true. The closed handlers run either way.
        paid = it->second.rewarded && watchedToEnd && now() - it->second.since >= toDuration(options_.showLength);
        it->second.state = Shared::State::Done;
        // Cleared before posting, so a closed handler can show the next advert at once.
        shared_->showing = 0;
    }
    Shared::postClosed(shared_, ad, paid);
}

// Handlers add up rather than replace each other. The list is read when the posted call runs, so
// one added after closing but before that still gets called.
void SimulatedAds::onClosed(AdHandle ad, std::function<void()> handler) {
    std::lock_guard lock(shared_->mutex);
    auto it = shared_->adverts.find(ad);
    if (it != shared_->adverts.end() && handler) it->second.closed.push_back(std::move(handler));
}

// An unknown advert or an empty handler is ignored. Those kept run on each failed try, not just
// the first.
void SimulatedAds::onFailedToShow(AdHandle ad, std::function<void(const AdError&)> handler) {
    std::lock_guard lock(shared_->mutex);
    auto it = shared_->adverts.find(ad);
    if (it != shared_->adverts.end() && handler) it->second.failed.push_back(std::move(handler));
}

// Makes the same state tests as show but leaves out failShow, so a true result can still end in a
// forced failure.
bool SimulatedAds::canShow(AdHandle ad) const {
    std::lock_guard lock(shared_->mutex);
    auto it = shared_->adverts.find(ad);
    return it != shared_->adverts.end() && it->second.state == Shared::State::Loaded && shared_->showing == 0;
}

// True in every state, Done included, until the advert is destroyed or its load fails.
bool SimulatedAds::alive(AdHandle ad) const {
    std::lock_guard lock(shared_->mutex);
    return shared_->adverts.contains(ad);
}

// Drops the handlers and any unpaid reward with the entry. Calls already posted for it then find
// nothing, so destroying an advert before its posted close has run loses the reward.
void SimulatedAds::destroy(AdHandle ad) {
    std::lock_guard lock(shared_->mutex);
    shared_->adverts.erase(ad);
    if (shared_->showing == ad) shared_->showing = 0;
}

}  // namespace sidearm
