// The weather states a game moves through.
#pragma once

#include <cstdint>

namespace pebble {

enum class WEATHERSTATE : int32_t { NORMAL, RAINSTORM, MISTSTORM, SNOWSTORM, END };

}  // namespace pebble
