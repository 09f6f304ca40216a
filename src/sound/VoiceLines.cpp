/*
 * Expands the .inc rows into one constant table that both functions read in place.
 */
#include "sound/VoiceLines.h"

namespace pebble {

namespace {

// Drops spoken, so the table holds just clip and words.
#define PEBBLE_VOICE(clip, words, spoken) VoiceLine{clip, words},
constexpr VoiceLine kLines[] = {
#include "sound/VoiceLines.inc"
};
#undef PEBBLE_VOICE

}  // namespace

std::span<const VoiceLine> VoiceLines() { return kLines; }

const VoiceLine* FindVoiceLine(std::string_view pClip) {
  for (const VoiceLine& line : kLines) {
    if (line.clip == pClip) return &line;
  }
  return nullptr;
}

}  // namespace pebble
