#include "sound/CloverAudioHandler.h"

namespace pebble {

// The ambience loops and their cross-fades come with the soundtrack work; until then the state is only recorded.
void CloverAudioHandler::RegisterNewWeatherState(WEATHERSTATE pState) { _CurrentState = pState; }

}  // namespace pebble
