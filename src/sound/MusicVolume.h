// The stored music volume as a percentage.
#pragma once

#include <algorithm>

#include "game/SettingsKeys.h"
#include "platform/storage/SettingsStore.h"

namespace pebble {

// A stored value outside 0 to 100 (a damaged or hand-edited settings store) counts as the nearer end, so the
// display shows a real percentage and the volume buttons step from there.
inline int StoredMusicVolume() {
  return std::clamp(SettingsStore::Current().GetInt(SettingsKey::kMusicVolume, SettingsKey::kMusicVolumeDefault), 0,
                    100);
}

}  // namespace pebble
