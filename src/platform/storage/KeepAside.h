// Keeping a damaged file of the player's data aside, under one naming for every such file.
//
// The file becomes NAME.unreadable-<UTC time>, or NAME.unreadable-<UTC time>-N when several are kept within one
// second; an existing name is never replaced. A file that cannot be kept aside is its player's only copy: the
// caller must leave it as it is and go on in memory.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace pebble {

inline constexpr int kMaxKeptCopies = 999;  // per second

// Moves pPath aside. True with the new name in *pKeptAs; false with the reason in *pKeptAs. Files named pPath plus
// one of pCompanions (a database's journal) follow it under the kept name plus the same ending, or are removed
// when they cannot, so they are never mistaken for a new file's.
bool KeepAside(const std::filesystem::path& pPath, std::string* pKeptAs,
               std::initializer_list<const char*> pCompanions = {});

}  // namespace pebble
