// Short notices for the player: the platform says here, in a few words, when something changes what is kept of the
// player's data (progress held only in memory, a damaged file set aside, the data folder's lock lost).
//
// The platform only posts texts; the game decides how to show them (one at a time, dismissed by the player) and
// reads them with Front and Dismiss. The log still gets its own line: a notice is for the player, not a record.
// A text posted once in a run is not posted again, so a fault that repeats is told once. Any thread may post
// (a store's worker does); Front and Dismiss belong to the frame thread.
#pragma once

#include <optional>
#include <string>

namespace pebble::Notices {

// Plain words, a sentence or two, no file paths (those go to the log).
void Post(const std::string& pText);
// The oldest notice not yet dismissed.
std::optional<std::string> Front();
void Dismiss();
// Forgets every notice and what was posted: tests, between runs of the program.
void Reset();

}  // namespace pebble::Notices
