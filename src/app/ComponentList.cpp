// The one list of component kinds that scene files, buttons and the dump know; the game hands it to
// each World it makes (WorldConfig::registerComponents), so the engine never includes a game header.
// Adding a component: include its header in its folder's group and add one r.add<X>() line there.
#include "app/ComponentList.hpp"

#include "engine/ComponentRegistry.hpp"

// Built-ins (src/host)
#include "host/Animator.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/Button.hpp"
#include "host/Camera.hpp"
#include "host/CircleCollider.hpp"
#include "host/Image.hpp"
#include "host/ParticleEffect.hpp"
#include "host/PolygonCollider.hpp"
#include "host/SceneEvents.hpp"
#include "host/SceneSwitch.hpp"
#include "host/SoundChannel.hpp"
#include "host/Sprite.hpp"
#include "host/Text.hpp"
#include "host/UIRect.hpp"

// Game flow (src/flow)
#include "flow/BackKey.hpp"
#include "flow/Countdown.hpp"
#include "flow/GameMaster.hpp"
#include "flow/Menu.hpp"
#include "flow/PanelSwitch.hpp"
#include "flow/PauseControl.hpp"
#include "flow/Restarter.hpp"
#include "flow/SettingsPanel.hpp"
#include "flow/Upgrade.hpp"

// Player (src/player)
#include "player/ArmRotation.hpp"
#include "player/ControlHint.hpp"
#include "player/MineControl.hpp"
#include "player/PlatformerCharacter2D.hpp"
#include "player/PlatformerPatrol.hpp"
#include "player/Player.hpp"
#include "player/PlayerStats.hpp"
#include "player/StatusIndicator.hpp"

// Enemies, hazards and pickups (src/enemies)
#include "enemies/Bullet.hpp"
#include "enemies/EnemySolider.hpp"
#include "enemies/Lazer.hpp"
#include "enemies/Mayin.hpp"
#include "enemies/WarPlane.hpp"
#include "enemies/WarPlaneBomb.hpp"
#include "enemies/eBullet.hpp"
#include "enemies/goldbox.hpp"

// Camera and scenery (src/scenery)
#include "scenery/AnimationController.hpp"
#include "scenery/BackgroundAnim.hpp"
#include "scenery/Camera2DFollow.hpp"
#include "scenery/CameraFollows.hpp"
#include "scenery/CameraShake.hpp"
#include "scenery/Parallaxing.hpp"

// Audio (src/audio)
#include "audio/AudioManager.hpp"

// Advertising (src/ads)
#include "ads/Reklam.hpp"
#include "ads/Reklaminter.hpp"
#include "ads/RewardedAds.hpp"

namespace sidearm {

void registerAllComponents(ComponentRegistry& r) {
    // Built-ins
    r.add<Body>();
    r.add<BoxCollider>();
    r.add<CircleCollider>();
    r.add<PolygonCollider>();
    r.add<Camera>();
    r.add<Sprite>();
    r.add<Animator>();
    r.add<ParticleEffect>();
    r.add<SoundChannel>();
    r.add<UIRect>();
    r.add<Text>();
    r.add<Image>();
    r.add<Button>();
    r.add<SceneEvents>();
    r.add<SceneSwitch>();

    // Game flow (src/flow)
    r.add<GameMaster>();
    r.add<PanelSwitch>();
    r.add<Restarter>();
    r.add<Menu>();
    r.add<Upgrade>();
    r.add<Countdown>();
    r.add<SettingsPanel>();
    r.add<BackKey>();
    r.add<PauseControl>();

    // Player (src/player)
    r.add<PlayerStats>();
    r.add<StatusIndicator>();
    r.add<Player>();
    r.add<ArmRotation>();
    r.add<MineControl>();
    r.add<PlatformerCharacter2D>();
    r.add<PlatformerPatrol>();
    r.add<ControlHint>();

    // Enemies, hazards and pickups (src/enemies)
    r.add<Bullet>();
    r.add<eBullet>();
    r.add<Lazer>();
    r.add<Mayin>();
    r.add<EnemySolider>();
    r.add<WarPlane>();
    r.add<WarPlaneBomb>();
    r.add<goldbox>();

    // Camera and scenery (src/scenery)
    r.add<CameraFollows>();
    r.add<CameraShake>();
    r.add<AnimationController>();
    r.add<Camera2DFollow>();
    r.add<Parallaxing>();
    r.add<BackgroundAnim>();

    // Audio (src/audio)
    r.add<AudioManager>();

    // Advertising (src/ads)
    r.add<Reklam>();
    r.add<Reklaminter>();
    r.add<RewardedAds>();
}

}  // namespace sidearm
