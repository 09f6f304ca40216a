// The controller's sound fields: the music's source, the weather ambience player and the rain's loop. The
// controller holds one as `sound`; the scene fills the ambience and the rain, the start-up sequence the music.
#pragma once

namespace pebble {

class AudioSource;
class CloverAudioHandler;

struct SoundState {
  AudioSource* _MusicAudioSource = nullptr;
  CloverAudioHandler* _WeatherAudioHandler = nullptr;
  AudioSource* _RainAudioSource = nullptr;
};

}  // namespace pebble
