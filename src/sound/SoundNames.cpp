/*
 * Expands the sound table into one constant array, so the list keeps the table's order.
 */
#include "sound/SoundNames.h"

#include <array>

namespace pebble {

namespace {
#define PEBBLE_SOUND(pId, pName) SoundName::pId,
constexpr std::array kAllSoundNames = {
#include "sound/SoundNames.inc"
};
#undef PEBBLE_SOUND
}  // namespace

std::span<const char* const> AllSoundNames() { return kAllSoundNames; }

}  // namespace pebble
