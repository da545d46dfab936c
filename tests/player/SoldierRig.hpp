#pragma once
// A hand-built soldier for the player tests: the record, the soldier with its body, animator, muzzle
// flash and fire point, a camera and the weapon's UI, in a World that steps one physics step a frame.
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.hpp"
#include "engine/World.hpp"
#include "host/Animator.hpp"
#include "host/Body.hpp"
#include "host/Camera.hpp"
#include "host/Image.hpp"
#include "host/Log.hpp"
#include "host/ParticleEffect.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm::playertest {

/// Counts physics steps, so a test can tell steps from frames.
class StepCounter final : public Component {
public:
    static constexpr const char* kName = "StepCounter";
    static void fields(Fields<StepCounter>&) {}
    void onPhysicsStep() override { ++steps; }
    int steps = 0;
};

struct SoldierRig {
    static constexpr float kFrame = 0.02f;  // one physics step per frame

    World w{sidearm::test::gameConfig()};
    std::vector<std::string> infos, warnings, errors;
    Object* soldier = nullptr;
    Player* p = nullptr;
    Body* body = nullptr;
    Animator* anim = nullptr;
    Camera* cam = nullptr;
    Object* muzzle = nullptr;
    Object* firePoint = nullptr;
    Object* ammoanim = nullptr;
    Text* ammoText = nullptr;
    Text* reloadText = nullptr;
    Text* mayinText = nullptr;
    Image* reloadImage = nullptr;
    StepCounter* counter = nullptr;

    SoldierRig() {
        AudioManager::instance = nullptr;
        PlayerStats::instance = nullptr;
        w.log().addSink([this](LogLevel l, std::string_view t) {
            (l == LogLevel::Info ? infos : l == LogLevel::Warning ? warnings : errors).emplace_back(t);
        });
        w.startEmptyScene("t");
    }

    /// Build the soldier; store levels are read on creation, so write them first.
    void build(bool withAudio = true) {
        if (withAudio) {
            auto& audio = w.createObject("Audio").add<AudioManager>();
            for (SoundClip clip : {SoundClip::Music, SoundClip::DefaultShot, SoundClip::ReloadGun, SoundClip::Grunt}) {
                Sound s;
                s.name = choiceName(clip);
                s.clip = clip;
                s.randomVolume = s.randomPitch = 0;
                audio.soundList().push_back(s);
            }
        }
        w.createObject("PlayerStats").add<PlayerStats>();
        auto& camObj = w.createObject("Camera");
        cam = &camObj.add<Camera>();
        cam->orthographicSize = 12;

        auto& canvas = w.createObject("Canvas");
        ammoText = &w.createObject("AmmoText", &canvas).add<Text>();
        mayinText = &w.createObject("MineText", &canvas).add<Text>();
        auto& reloadObj = w.createObject("Reload", &canvas);
        reloadImage = &reloadObj.add<Image>();
        reloadText = &w.createObject("ReloadText", &canvas).add<Text>();
        ammoanim = &w.createObject("AmmoAnim", &canvas);
        ammoanim->setShown(false);
        reloadImage->setEnabled(false);
        reloadText->setEnabled(false);

        soldier = &w.createObject("Player");
        soldier->setTag("Player");
        soldier->transform().setLocalEuler({0, 180, 0});
        body = &soldier->add<Body>();
        body->gravityScale = 0;  // tests steer the vertical speed themselves
        anim = &soldier->add<Animator>();
        muzzle = &w.createObject("MuzzleFlash", soldier);
        muzzle->add<ParticleEffect>();
        firePoint = &w.createObject("FirePoint", soldier);
        firePoint->transform().setLocalPosition({0.8f, 0.2f, 0});

        auto player = std::make_unique<Player>();
        player->firepoint = firePoint;
        player->bullet = TemplateRef{"Bullet"};
        player->mayin = TemplateRef{"Mayin"};
        player->mz = muzzle;
        player->reloadimage = reloadImage;
        player->reloadText = reloadText;
        player->ammoText = ammoText;
        player->ammoanim = ammoanim;
        player->mayinText = mayinText;
        p = static_cast<Player*>(&soldier->addComponent(std::move(player)));
        counter = &soldier->add<StepCounter>();
        w.runPendingCreation();
    }

    /// Run n frames of one physics step each.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) w.frame(kFrame);
    }

    /// How many spawned copies of a template are live (the root carries the template's name).
    std::size_t count(std::string_view templateName) const {
        std::size_t n = 0;
        w.forEachObject([&](Object& o) { n += o.parent() == nullptr && o.name() == templateName; });
        return n;
    }

    bool logged(const std::vector<std::string>& lines, std::string_view text) const {
        for (auto& l : lines)
            if (l == text) return true;
        return false;
    }
};

}  // namespace sidearm::playertest
