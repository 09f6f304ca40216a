// Every key the game keeps in the settings store, one constant per key, with what its value means.
//
// The keys outlive any build: a player's store from an older version still holds them, so a key is never renamed.
// Each reader names its own default where the key is absent, because the rules differ by reader (the tutorial toggle
// counts an absent "TUTORIAL_ACTIVE" as off, the tutorial check as on).
#pragma once

#include <string_view>

namespace pebble::SettingsKey {

// 1 = first-time hints are shown; the tutorial check stores 0 once every hint with a trigger has been seen.
inline constexpr std::string_view kTutorialActive = "TUTORIAL_ACTIVE";
// Ten characters '0' or '1': character i is '1' once the hint of tutorial state i has been shown.
inline constexpr std::string_view kTutorialData = "TUTORIAL_DATA";
// 1 = a wrong answer stops the game with a message until the player dismisses it.
inline constexpr std::string_view kWrongPause = "WRONG_PAUSE";
// The music's volume in percent.
inline constexpr std::string_view kMusicVolume = "MUSIC_VOLUME";
inline constexpr int kMusicVolumeDefault = 50;
// 1 = sign in to the game service at start-up.
inline constexpr std::string_view kAutoLogin = "AUTO_LOGIN";
// "auto" lets the window lower the world's drawing scale while frames run late; "sharp" holds it at the window's size.
inline constexpr std::string_view kQuality = "quality";
// The comfort rows (game/Accessibility.h), each 0 or 1.
inline constexpr std::string_view kCaptions = "captions";
inline constexpr std::string_view kReducedMotion = "reduced_motion";
inline constexpr std::string_view kTextSize = "text_size";  // 0 normal, 1 large
// The note of an earned bonus wheel not yet spun; empty or absent when none is owed.
inline constexpr std::string_view kBonusWheelOwed = "BONUS_WHEEL_OWED";

}  // namespace pebble::SettingsKey
