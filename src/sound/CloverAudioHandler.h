// The weather ambience player: keeps a calm or a storm loop playing and cross-fades between them as the weather
// changes. Each fade-in makes a source of its own on the handler's object; a source goes when its fade-out ends.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/WeakRef.h"
#include "weather/WeatherState.h"  // the ambience follows the weather, so it takes the weather's states

namespace pebble {

class AudioSource;

class CloverAudioHandler : public Component {
 public:
  void Start() override;  // sets the game's mix on the mixer
  void RegisterNewWeatherState(WEATHERSTATE pState);
  Sequence FadeInAudio(std::string pName);
  Sequence FadeOutAudio(WeakRef<AudioSource> pSource);

  WEATHERSTATE _State = WEATHERSTATE::NORMAL;
  std::vector<WeakRef<AudioSource>> _NormalSources;  // "natureloop1", "poststorm"
  std::vector<WeakRef<AudioSource>> _StormSources;   // "wind"
  float _SmoothSpeed = 0.1f;                         // per second: a fade takes 10 s

  // The player's ambience volume (0 to 1), which the rain follows too.
  static float BackgroundVolume(Engine& pEngine);
};

}  // namespace pebble
