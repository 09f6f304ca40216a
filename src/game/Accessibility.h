// The player's comfort options of the settings screen, read where they take effect.
//
// Each lives in the settings store as 0 or 1. Captions are on for a new player (they cost nothing to one who hears
// the voices); reduced motion and large text are off. Every timing and wait stays the same either way: reduced motion
// only takes the movement out (no orbit, wobble, sway, shake or bounce) and softens the lightning's whitening of the
// sky. Large text sets every text and button of the interface a quarter larger.
#pragma once

#include "game/SettingsKeys.h"
#include "platform/storage/SettingsStore.h"

namespace pebble::Accessibility {

constexpr float kLargeTextScale = 1.25f;

inline bool CaptionsOn() { return SettingsStore::Current().GetInt(SettingsKey::kCaptions, 1) == 1; }
inline bool ReducedMotion() { return SettingsStore::Current().GetInt(SettingsKey::kReducedMotion, 0) == 1; }
inline bool LargeText() { return SettingsStore::Current().GetInt(SettingsKey::kTextSize, 0) == 1; }
inline float TextScale() { return LargeText() ? kLargeTextScale : 1.0f; }

}  // namespace pebble::Accessibility
