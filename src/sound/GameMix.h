// The game's mix: effects and voice lines on top, the music and the ambience beds below them.
#pragma once

#include "platform/audio/Mixer.h"

namespace pebble {

// Chosen on rendered games (tests/sound/MixTests.cpp measures them): every effect, tick and voice line at least
// 8 dB over the beds, and a voice line landing on the "correct" pair seldom past the limiter's knee.
inline constexpr float kEffectsBusGain = 0.8f;
inline constexpr float kMusicBusGain = 0.56f;
inline constexpr float kAmbienceBusGain = 0.64f;

inline void ApplyGameMix(Mixer& pMixer) {
  pMixer.SetBusGain(AudioBus::EFFECTS, kEffectsBusGain);
  pMixer.SetBusGain(AudioBus::VOICES, kEffectsBusGain);
  pMixer.SetBusGain(AudioBus::MUSIC, kMusicBusGain);
  pMixer.SetBusGain(AudioBus::AMBIENCE, kAmbienceBusGain);
}

}  // namespace pebble
