#pragma once
// The settings panel, in the menu and behind a level's pause panel: music volume, effects volume
// and the camera shake, each kept in the store and applied at once.
#include <cstdint>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Text;

/// Sits on the panel; its operations are bound to the panel's buttons.
class SettingsPanel final : public Component {
public:
    static constexpr const char* kName = "SettingsPanel";
    static void fields(Fields<SettingsPanel>& f);

    /// How far one press moves a volume, in percent.
    static constexpr std::int32_t kStep = 10;

    Ref<Text> musicText;             ///< shows the music volume ("80%")
    Ref<Text> effectsText;           ///< shows the effects volume
    Ref<Text> shakeText;             ///< shows "On" or "Off"
    std::int32_t musicVolume = 0;    ///< run time: percent
    std::int32_t effectsVolume = 0;  ///< run time: percent
    bool cameraShake = false;        ///< run time

    /// Reads the stored settings (out-of-range values clamped with a warning) and shows them; at
    /// creation, which a panel that starts hidden meets when it is first shown, before any press.
    void onCreate() override;

    /// Music louder by one step.
    void MusicUp();
    /// Music quieter by one step.
    void MusicDown();
    /// Effects louder by one step.
    void EffectsUp();
    /// Effects quieter by one step.
    void EffectsDown();
    /// Camera shake on or off.
    void ToggleShake();

private:
    void changed();  // store, apply, show
    void show();
};

}  // namespace sidearm
