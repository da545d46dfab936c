#pragma once
// The soldier's health record: the maximum and the current health, clamped on every write.
#include <cstdint>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Holds the soldier's health; one per level scene, reached through the class-wide instance.
class PlayerStats final : public Component {
public:
    static constexpr const char* kName = "PlayerStats";
    static void fields(Fields<PlayerStats>& f);

    /// The record in use; a second record in a scene is ignored, a removed one is replaced.
    static inline Ref<PlayerStats> instance;

    std::int32_t maxHealth = 100;  ///< maximum health; the soldier overwrites it from the stored upgrade level
    std::int32_t _curHealth = 0;   ///< current health; change it only through setCurHealth
    float healthRegenRate = 2;     ///< regeneration calls per second, read on the soldier's first frame

    /// The current health.
    std::int32_t curHealth() const { return _curHealth; }
    /// Set the current health, clamped to 0..maxHealth.
    void setCurHealth(std::int32_t value);

    /// Registers the record unless a living one is already in use.
    void onCreate() override;
};

}  // namespace sidearm
