// The weather ambience player: cross-fades its loops as the weather state changes.
#pragma once

#include "platform/scene/Component.h"
#include "weather/WeatherState.h"

namespace pebble {

class CloverAudioHandler : public Component {
 public:
  void RegisterNewWeatherState(WEATHERSTATE pState);

  WEATHERSTATE _CurrentState = WEATHERSTATE::END;
};

}  // namespace pebble
