// The names of every sound the game plays (the table is SoundNames.inc), and the pack paths they are found under.
//
//   AudioManager::Of(scene())->PlaySound(SoundName::kCorrect);          // effects and voices, by name
//   Resources::LoadAudioClip(SoundPath(SoundName::kRain));              // loops and tracks, by path
//
// A name is relative to kSoundFolder; voice lines sit one folder further down, in kVoiceFolder.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pebble {

namespace SoundName {
#define PEBBLE_SOUND(pId, pName) inline constexpr const char* pId = pName;
#include "sound/SoundNames.inc"
#undef PEBBLE_SOUND
}  // namespace SoundName

inline constexpr std::string_view kSoundFolder = "Sounds/";
inline constexpr std::string_view kVoiceFolder = "voices/";

// The resource path of a sound name: "rain" is "Sounds/rain".
inline std::string SoundPath(std::string_view pName) { return std::string(kSoundFolder).append(pName); }

// Every name of the table, in its order.
std::span<const char* const> AllSoundNames();

}  // namespace pebble
