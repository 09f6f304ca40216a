// Whole-file reads and crash-safe whole-file replacement for the player's data.
//
// WriteFileAtomically writes a temporary file beside the target, flushes it to disk, renames it over
// the target and flushes the folder, so a crash or a full disk leaves either the old or the new file,
// never a torn one. Any failure before the rename leaves the old file untouched, removes the temporary
// file and returns false with a description (including the OS error) in *pError, when pError is given.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pebble {

bool WriteFileAtomically(const std::filesystem::path& pPath, std::span<const std::byte> pBytes, std::string* pError);

// std::nullopt (and a description in *pError) when the file cannot be opened or read.
std::optional<std::vector<std::byte>> ReadWholeFile(const std::filesystem::path& pPath, std::string* pError);

}  // namespace pebble
