#pragma once
// The scene's registry of named sounds; other components play and stop them by name.
#include <string_view>
#include <vector>

#include "audio/Sound.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Gives every sound its own channel on the first frame and starts "Music".
class AudioManager final : public Component {
public:
    static constexpr const char* kName = "AudioManager";
    static void fields(Fields<AudioManager>& f);

    /// The manager in use; none until a scene's manager is created.
    static inline Ref<AudioManager> instance;

    void onCreate() override;
    void onStart() override;
    /// A button pressed since the last frame clicks ("Click"), unless it is a quiet one.
    void onUpdate() override;

    /// Play the first entry named exactly _name; warn when there is none.
    void PlaySound(std::string_view _name);
    /// PlaySound on the manager in use; nothing when the scene has none.
    static void Play(std::string_view name);
    /// Stop the first entry named exactly _name; warn when there is none.
    void StopSound(std::string_view _name);
    /// The player's volumes, 0..1: "Music" follows the first, every other sound the second; the
    /// sounds playing now change at once. The first frame takes them from the stored settings.
    void SetVolumes(float music, float effects);

    /// The registry in scene order (scene builders and tests fill it by hand).
    std::vector<Sound>& soundList() { return sounds; }

private:
    Sound* find(std::string_view name);
    float gainOf(const Sound& s) const { return s.name == kMusic ? music_ : effects_; }

    static constexpr std::string_view kMusic = "Music";
    static constexpr std::string_view kClick = "Click";

    std::vector<Sound> sounds;
    bool duplicate_ = false;  // a second manager in the scene: removed, takes no part
    bool hasClick_ = false;   // the registry holds "Click", so button presses sound
    float music_ = 1, effects_ = 1;
};

}  // namespace sidearm
