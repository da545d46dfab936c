#pragma once
// A headless world around a simulated advertising service, with the log captured.
// Shared by the advert tests and bench/bench_ads.cpp.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ads/Reklam.hpp"
#include "engine/SimulatedAds.hpp"
#include "engine/World.hpp"
#include "host/Log.hpp"
#include "support/TestWorld.hpp"

namespace sidearm::testing_ads {

struct AdScene {
    SimulatedAds ads;  // declared first, so it outlives the world that posts its callbacks
    World world;
    std::vector<std::pair<LogLevel, std::string>> lines;

    explicit AdScene(SimulatedAdsOptions options = {.loadDelay = 0, .showLength = 0}) : ads(options), world(configWith(ads)) {
        ads.setPoster([this](std::function<void()> f) { world.post(std::move(f)); });
        world.log().addSink([this](LogLevel l, std::string_view t) { lines.emplace_back(l, std::string(t)); });
        Reklam::reklamObjesi = 0;  // class-wide: do not inherit another test's banner
    }
    ~AdScene() {
        ads.setPoster({});
        Reklam::reklamObjesi = 0;
    }
    static WorldConfig configWith(Ads& ads) {
        WorldConfig c = sidearm::test::gameConfig();
        c.ads = &ads;
        return c;
    }
    AdScene(const AdScene&) = delete;
    AdScene& operator=(const AdScene&) = delete;

    /// Let the service finish what is due, then run one frame (whose step 2 runs the callbacks).
    void settle(int rounds = 1) {
        for (int i = 0; i < rounds; ++i) {
            ads.waitIdle();
            world.frame(1.0f / 60);
        }
    }
    /// A fresh scene of that name with one object carrying component T (creation and first frame run).
    template <class T>
    T& sceneWith(const std::string& scene, const std::string& objectName = "ads") {
        world.startEmptyScene(scene);
        Object& o = world.createObject(objectName);
        T& c = o.add<T>();
        world.runPendingCreation();
        return c;
    }

    /// How many lines with exactly this text (and level).
    int count(std::string_view text, LogLevel level) const {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.first == level && l.second == text; }));
    }
    /// The texts logged so far, in order (for comparing sequences).
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (auto& l : lines) out.push_back(l.second);
        return out;
    }
    /// Only the advert lines, in order (other components log too).
    std::vector<std::string> advertTexts() const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.second.starts_with("Reklam") || l.second.starts_with("Banner") || l.second.starts_with("Ödül"))
                out.push_back(l.second);
        return out;
    }
};

}  // namespace sidearm::testing_ads
