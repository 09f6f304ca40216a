// The player's data folder: where the save file and the settings database live.
//
// Resolution order: the override (the app's --data-dir), else $XDG_DATA_HOME/pebbleton, else
// $HOME/.local/share/pebbleton. It is resolved on every call, so tests can change the environment.
// When Ensure() fails the caller keeps its data in memory for the run.
#pragma once

#include <filesystem>
#include <string>

namespace pebble::DataFolder {

void SetOverride(const std::filesystem::path& pPath);  // made absolute now, so a later chdir does not move it
void ClearOverride();

// Empty only when there is no override and neither XDG_DATA_HOME nor a home folder is known.
std::filesystem::path Root();

// Creates the folder with its parents. On failure logs one error naming the folder and the OS error.
bool Ensure();

std::filesystem::path Path(const std::string& pFileName);

// Where the log lives: the override when there is one, else $XDG_STATE_HOME/pebbleton, else
// $HOME/.local/state/pebbleton; empty when none is known.
std::filesystem::path StateRoot();

// One running copy per data folder: an advisory lock (flock) on this file in the folder, held until the process
// ends; the system drops it when the process dies, however it dies.
inline constexpr const char* LOCK_FILE_NAME = "pebbleton.lock";
enum class LockResult {
  TAKEN,           // this process holds it (also when it already did)
  HELD_ELSEWHERE,  // another process holds it
  UNAVAILABLE,     // no lock file can be opened or locked here; the reason in *pError
};
LockResult Lock(std::string* pError);
bool Locked();  // whether this process took the lock (see CheckLock for whether it still guards the folder)

// The lock guards the file at the name, not the folder: once that file is removed or replaced (the folder deleted,
// say) another copy can take the folder. Whoever writes there asks first; LOST stays until Unlock. Any thread.
enum class LockState {
  NONE,  // this process took no lock
  HELD,  // the folder's lock file is still the one this process locked
  LOST,  // it was removed or replaced: write nothing more there
};
LockState CheckLock();
const std::filesystem::path& LockPath();  // the lock file taken; empty without one
void Unlock();

}  // namespace pebble::DataFolder
