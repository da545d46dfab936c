/*
 * Moves the settings between the struct and the store, where a separate marker entry decides
 * whether the saved values count.
 */
#include "game/GameSettings.hpp"

#include <algorithm>

#include "game/Keys.hpp"
#include "game/StoredValues.hpp"
#include "host/Host.hpp"
#include "host/Store.hpp"

namespace sidearm {

GameSettings GameSettings::read(Host& host, bool warn) {
    GameSettings s;
    Store& store = host.store();
    if (store.read(kSettingsKey) == 0) return s;
    auto get = [&](std::string_view key, std::int32_t lo, std::int32_t hi) {
        // Both branches yield the same number, 130 becoming 100 for a volume; only readClamped
        // logs.
        return warn ? readClamped(host, "Settings", key, lo, hi) : std::clamp(store.read(key), lo, hi);
    };
    s.musicVolume = get(kMusicVolumeKey, 0, 100);
    s.effectsVolume = get(kEffectsVolumeKey, 0, 100);
    // A stored 7 clamps to 1, so on; -3 to 0, off.
    s.cameraShake = get(kCameraShakeKey, 0, 1) != 0;
    return s;
}

void GameSettings::write(Host& host) const {
    Store& store = host.store();
    store.write(kMusicVolumeKey, std::clamp<std::int32_t>(musicVolume, 0, 100));
    store.write(kEffectsVolumeKey, std::clamp<std::int32_t>(effectsVolume, 0, 100));
    store.write(kCameraShakeKey, cameraShake ? 1 : 0);
    // Without this marker, read returns the defaults and ignores the values above.
    store.write(kSettingsKey, 1);
}

}  // namespace sidearm
