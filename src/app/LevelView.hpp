#pragma once
// What the level prover and the menu demo read of a level while it plays: the soldier, its health and
// gun, the enemies, the on-screen controls and the progress store. Everything is read through the
// engine's objects, the registry's fields and the store, never through a component's own class, so
// the tools keep working whatever a component keeps privately.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Math.hpp"
#include "host/Ref.hpp"

namespace sidearm {

class World;
class Object;
class Component;
struct FieldInfo;

/// A read-only view of the level scene a World holds.
class LevelView final {
public:
    /// The on-screen controls, by the operation their press calls; empty when the scene has none.
    struct Controls {
        std::string right, left, jump, fire, reload, mine;
    };

    /// Looks the level's soldier, health record, finish and enemies up; call after the scene's load.
    explicit LevelView(World& world);

    /// Empty when the scene is a level the soldier can play, else why not ("no player ...").
    const std::string& notALevel() const { return notALevel_; }
    /// The controls found.
    const Controls& controls() const { return controls_; }

    /// Whether the scene the view was made on still plays (a restart or another scene replaces it).
    bool playing() const { return static_cast<bool>(player_); }
    /// The soldier's world position.
    Vec2 player() const;
    /// The soldier's velocity.
    Vec2 velocity() const;
    /// Whether the soldier faces right.
    bool facingRight() const;
    /// The soldier's health now.
    int health() const;
    /// Rounds in the magazine.
    int ammo() const;
    /// Whether a reload runs.
    bool reloading() const;
    /// Whether the soldier has touched ground since its last jump.
    bool onGround() const;
    /// Whether a jump may start now: on the ground and no jump under way.
    bool canJump() const;
    /// The height at or below which the soldier dies at once.
    float fallBoundary() const;
    /// Where the finish stands (where it stood when the view was made).
    Vec2 finish() const { return finish_; }

    /// One placed enemy.
    struct Enemy {
        Ref<Object> object;
        Ref<Component> component;
        const FieldInfo* health = nullptr;
        bool plane = false;
    };
    /// Every enemy soldier and plane the scene placed.
    const std::vector<Enemy>& enemies() const { return enemies_; }
    /// Whether that enemy still fights (exists and has health left).
    bool fighting(const Enemy& e) const;
    /// Enemies of that kind killed so far (removed, or out of health).
    int killed(bool planes) const;
    /// Enemies of that kind placed.
    int placed(bool planes) const;

    /// Whether the level has been won since the view was made: the store's highest level won moved, or
    /// (a scene outside the list) the soldier's win panel shows.
    bool won() const;
    /// Coins in the store.
    int coins() const;
    /// What hurts near p, in words ("lava", "a bomb", "enemy fire"), or "" when nothing is close.
    std::string hazardNear(Vec2 p) const;

private:
    World& world_;
    std::string notALevel_;
    Controls controls_;
    Ref<Object> player_;
    Ref<Component> soldier_, stats_;
    Ref<Object> winPanel_, endPanel_;
    const FieldInfo *health_ = nullptr, *ammo_ = nullptr, *reloading_ = nullptr, *ground_ = nullptr, *jumping_ = nullptr,
                    *fall_ = nullptr;
    std::vector<Enemy> enemies_;
    std::int32_t winAtStart_ = 0;
    Vec2 finish_{};
};

}  // namespace sidearm
