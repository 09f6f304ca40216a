// The weather states a game moves through, and the controller's weather and time-of-day fields: the programme's
// flags, the effects' particle systems and wind, the owl, and the day clock's light and display. The controller
// holds one as `weather`; the scene fills its references.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace pebble {

class GameObject;
class ParticleSystem;
class Text;
class Texture;

enum class WEATHERSTATE : int32_t { NORMAL, RAINSTORM, MISTSTORM, SNOWSTORM, END };

struct WeatherState {
  // ---- Day and night (the camera background is what the sky fade writes).
  GameObject* _DirectionalLight = nullptr;
  Text* _DayTimeDisplayNew = nullptr;
  Color _LightDayColor{1, 1, 1, 1};
  Color _LightNightColor{0, 0, 0, 1};
  GameObject* _DayNightIndicator = nullptr;
  std::shared_ptr<Texture> _DayNight_DayTexture, _DayNight_NightTexture;

  // ---- Weather programme and effects.
  std::vector<std::string> _WeatherSequences{"Weather1", "Weather2", "Weather3", "Weather4",  "Weather5", "Weather6",
                                             "Weather7", "Weather8", "Weather9", "Weather10", "Weather11"};
  bool _IsBadWeather = false;
  bool _IsStorming = false;
  bool _SkipStorm = false;
  bool _IsGoodWeatherActive = false;
  ParticleSystem* _RainParticle = nullptr;
  ParticleSystem* _SnowParticle = nullptr;
  ParticleSystem* _SnowParticleStorm = nullptr;
  ParticleSystem* _WindParticle = nullptr;
  ParticleSystem* _RainParticleStorm = nullptr;
  ParticleSystem* _MistParticle = nullptr;
  ParticleSystem* _MistParticleStorm = nullptr;
  GameObject* _LightningPlane = nullptr;
  float _RainParticleEmitAmount = 0.0f;
  Vector3 _WindRandomRange{5, 5, 5};
  float _WindSpeed = 0.4f;
  Vector3 _NormalWindRandomRange{0, 0, 0};
  float _NormalWindSpeed = 0.0f;

  // ---- Owl.
  GameObject* _OwlParent = nullptr;
  Vector3 _OwlLocalPos{0, 0, 0};
  Vector3 _OwlLocalScale{0, 0, 0};  // its size as built, before a flight fits it to the sky's strip
};

}  // namespace pebble
