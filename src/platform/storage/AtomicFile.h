// Whole-file reads and crash-safe whole-file replacement for the player's data.
//
// WriteFileAtomically writes a temporary file beside the target, flushes it to disk, renames it over
// the target and flushes the folder, so a crash or a full disk leaves either the old or the new file,
// never a torn one. Any failure before the rename leaves the old file untouched, removes the temporary
// file and returns false with a description (including the OS error) in *pError, when pError is given.
// A folder that cannot be flushed after the rename is no failed write: a warning, logged, or put in *pWarning
// when that is given (a worker hands it so to the frame thread, which logs it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct stat;

namespace pebble {

bool WriteFileAtomically(const std::filesystem::path& pPath, std::span<const std::byte> pBytes, std::string* pError,
                         std::string* pWarning = nullptr);

// A plain (not atomic) write of a whole file, every byte and the close checked: for outputs such as a screenshot.
// Opened as OpenOutputFile opens it.
bool WriteWholeFile(const std::filesystem::path& pPath, std::span<const std::byte> pBytes, std::string* pError);

// A descriptor of the regular file at pPath holding at most pMaxBytes, opened without blocking (a FIFO left in its
// place is refused, not waited on), its status in *pStat; -1 and the reason in *pWhy (no path: callers say which
// file) when it cannot be opened or is something else.
int OpenRegularFile(const std::filesystem::path& pPath, uint64_t pMaxBytes, struct stat* pStat, std::string* pWhy);

// A descriptor for writing the regular file at pPath from its start, made when missing; -1 and the reason in *pWhy
// (no path) when it cannot be opened or is not a regular file. Never blocks: a FIFO is refused, not waited on.
int OpenOutputFile(const std::filesystem::path& pPath, std::string* pWhy);

// Why a file of this st_mode is not taken as a regular file: "it is a pipe, not a regular file" and the like.
const char* NotRegular(unsigned pMode);

// Far above any file the game reads this way; what is larger is refused unread.
inline constexpr size_t kReadLimit = 16u << 20;

// std::nullopt (and a description in *pError) when the file cannot be opened or read, is not a regular file (a FIFO,
// a device, a folder: refused without blocking) or holds more than pMaxBytes.
std::optional<std::vector<std::byte>> ReadWholeFile(const std::filesystem::path& pPath, std::string* pError,
                                                    size_t pMaxBytes = kReadLimit);

}  // namespace pebble
