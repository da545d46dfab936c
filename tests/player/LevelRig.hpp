#pragma once
// A level built by hand for the health, finish and game-master tests: the soldier with its record,
// health bar and panels, the game master's object with its interstitial, an audio manager that
// knows "Grunt", and recorders for sound, adverts and the log.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/Reklaminter.hpp"
#include "ads/RewardedAds.hpp"
#include "audio/AudioManager.hpp"
#include "engine/AudioOut.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "host/Ads.hpp"
#include "host/Log.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"
#include "host/UIRect.hpp"
#include "player/Player.hpp"
#include "player/PlayerStats.hpp"
#include "player/StatusIndicator.hpp"
#include "support/TestWorld.hpp"

namespace sidearm::testing {

/// An advertising service whose adverts are always ready; it counts what it is asked to show.
class CountingAds final : public Ads {
public:
    int interstitialShows = 0;
    int rewardedShows = 0;
    void initialize(std::function<void()> done) override { done(); }
    AdHandle createBanner(std::string_view) override { return ++next_; }
    void loadBanner(AdHandle, const AdRequest&) override {}
    void destroyBanner(AdHandle) override {}
    void loadInterstitial(std::string_view, const AdRequest&, std::function<void(AdHandle, const AdError*)> done) override {
        done(++next_, nullptr);
    }
    void showInterstitial(AdHandle) override { ++interstitialShows; }
    void loadRewarded(std::string_view, const AdRequest&, std::function<void(AdHandle, const AdError*)> done) override {
        done(++next_, nullptr);
    }
    void showRewarded(AdHandle, std::function<void()>) override { ++rewardedShows; }
    void onClosed(AdHandle, std::function<void()>) override {}
    void onFailedToShow(AdHandle, std::function<void(const AdError&)>) override {}
    bool canShow(AdHandle ad) const override { return ad != 0; }
    void destroy(AdHandle) override {}

private:
    AdHandle next_ = 100;
};

/// The level. Build it, adjust settings, then call start() to run the creation hooks.
struct LevelRig {
    RecordingAudio audio;
    CountingAds ads;
    World world;
    std::vector<std::pair<LogLevel, std::string>> lines;

    Object* healthBar = nullptr;
    Object* barFill = nullptr;
    Object* deathPanel = nullptr;
    Object* winPanel = nullptr;
    Object* endGame = nullptr;
    Object* gmObject = nullptr;
    Object* playerObject = nullptr;
    PlayerStats* stats = nullptr;
    StatusIndicator* indicator = nullptr;
    GameMaster* gm = nullptr;
    Reklaminter* interstitial = nullptr;
    Player* player = nullptr;
    Text* coins = nullptr;

    explicit LevelRig(const std::string& scene = "b1", std::int32_t healthLevel = 0) : world(config()) {
        // Class-wide references outlive worlds; each test starts from none.
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        world.log().addSink([this](LogLevel l, std::string_view t) { lines.emplace_back(l, std::string(t)); });
        world.startEmptyScene(scene);
        world.store().write("health", healthLevel);

        Object& sound = world.createObject("AudioManager");
        Sound grunt;
        grunt.name = "Grunt";
        grunt.clip = SoundClip::Grunt;
        sound.add<AudioManager>().soundList().push_back(grunt);

        stats = &world.createObject("Stats").add<PlayerStats>();

        Object& canvas = world.createObject("Canvas");
        healthBar = &world.createObject("HealthBar", &canvas);
        barFill = &world.createObject("Fill", healthBar);
        barFill->add<UIRect>();
        indicator = &healthBar->add<StatusIndicator>();
        indicator->healthBarRect = barFill->get<UIRect>();
        coins = &world.createObject("Coins", &canvas).add<Text>();
        deathPanel = &world.createObject("DeathPanel", &canvas);
        winPanel = &world.createObject("WinPanel", &canvas);
        endGame = &world.createObject("EndGame", &canvas);
        for (Object* p : {deathPanel, winPanel, endGame}) p->setShown(false);

        gmObject = &world.createObject("_GM");
        gmObject->setTag("GM");
        gm = &gmObject->add<GameMaster>();
        gm->losePanel = deathPanel;
        gm->coinText = coins;
        interstitial = &gmObject->add<Reklaminter>();

        playerObject = &world.createObject("Player");
        playerObject->setTag("Player");
        player = &playerObject->add<Player>();
        player->statusIndicator = indicator;
        player->DeathPanel = deathPanel;
        player->WinPanel = winPanel;
        player->EndGame = endGame;
    }

    WorldConfig config() {
        WorldConfig c = sidearm::test::gameConfig();
        c.ads = &ads;
        c.audio = &audio;
        return c;
    }
    /// Run the creation hooks and give the interstitial a ready advert.
    void start() {
        world.runPendingCreation();
        interstitial->interstitialAd = 1;
    }
    /// Run n frames of dt seconds.
    void frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
    /// An object with a tag, as a contact partner.
    Object& tagged(std::string name, std::string tag) {
        Object& o = world.createObject(std::move(name));
        o.setTag(std::move(tag));
        return o;
    }
    /// The soldier's current health.
    int health() const { return stats->curHealth(); }
    /// Horizontal scale of the bar's fill.
    float bar() const { return barFill->transform().localScale().x; }
    /// How often a clip was started.
    int plays(std::string_view clip) const {
        return static_cast<int>(std::count_if(audio.events().begin(), audio.events().end(),
                                              [&](const RecordingAudio::Event& e) { return !e.stop && e.clip == clip; }));
    }
    /// Whether a line was logged at that level.
    bool logged(LogLevel level, std::string_view text) const {
        return std::find(lines.begin(), lines.end(), std::pair{level, std::string(text)}) != lines.end();
    }
};

}  // namespace sidearm::testing
