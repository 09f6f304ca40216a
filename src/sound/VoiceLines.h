// The words of every voice line, for its caption: the table the pack's voice clips are spoken from.
#pragma once

#include <span>
#include <string_view>

namespace pebble {

struct VoiceLine {
  std::string_view clip;   // the name under Sounds/voices/, as the game plays it
  std::string_view words;  // what the caption shows
};

// Every line, in the table's order.
std::span<const VoiceLine> VoiceLines();
// The line of a clip ("Good", without "voices/"), or nullptr.
const VoiceLine* FindVoiceLine(std::string_view pClip);

}  // namespace pebble
