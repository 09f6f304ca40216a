// The class-wide keeper of the player record: loads it at scene start, holds the one shared copy, saves it.
//
// Game code changes fields of Data directly and then calls SaveSettings:
//   SaveDataHandler::Data->I_Clocks--;
//   SaveDataHandler::SaveSettings();
// Frame thread only. A save is a job on the worker queue that writes a copy of the record while the frame goes on;
// a save waits only for an earlier write to end. A write's result is said on the frame thread at the next
// save or load, or at FinishSaving (the run's end); the file is replaced atomically, never torn.
// A file whose bytes were read but do not decode is kept aside as savedata2.bytes.unreadable-<UTC time>[-n] and
// the player starts from the default record. A file that cannot be read (permissions, an I/O error, not a regular
// file, over kMaxFileBytes), or a damaged one that cannot be kept aside, is never moved or written over during the
// run: the record lives in memory. Whenever a save fails (no data folder, read-only, full) the record in memory
// stays the player's for the rest of the run: scene starts keep it, the next save that works writes it. A failure
// is logged once, and again only when it changes. A save file that is a symbolic link is read and written through.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/KeepAside.h"
#include "progress/SaveDataInfo.h"

namespace pebble {

class SaveDataHandler {
 public:
  SaveDataHandler() = delete;

  static constexpr const char* FILE_NAME = "savedata2.bytes";
  // A real record is a few hundred bytes; a file past this is not one (a link to a device, say) and is not read.
  static constexpr size_t kMaxFileBytes = 16u << 20;
  static constexpr int kMaxKeptCopies = pebble::kMaxKeptCopies;  // per second
  // Item counts stop here when items are added (a button shows six digits); a stored count above it reads as it.
  static constexpr int32_t kMaxItemCount = 999'999;
  // Completed clovers are no longer added past this: about 4 MB of record, far above any player's and well inside
  // kMaxFileBytes, so the game never writes a record it would refuse to read.
  static constexpr size_t kMaxCompletedClovers = 1'000'000;

  // The data folder's savedata2.bytes, fixed when first asked for; empty when there is no data folder.
  static const std::filesystem::path& FullFileName();

  // The one shared record; empty until LoadSettings or ClearSaveData.
  static inline std::shared_ptr<SaveDataInfo> Data;
  // True while a write of the file is in flight.
  static inline std::atomic<bool> _IsSaving{false};

  static void LoadSettings();
  static void SaveSettings();
  static void ClearSaveData();  // Data becomes a new player's record, already saved; "TUTORIAL_ACTIVE" = 1
  static void ResetSaveGame();
  static void SetHashInt(const std::string& pKey, int32_t pValue);  // no save is made
  static int32_t GetHashInt(const std::string& pKey);               // 0 and an error line when absent

  // pCount plus pAmount, at most kMaxItemCount.
  static int32_t AddItems(int32_t pCount, int32_t pAmount);
  // Appends a completed clover's flower index to Data, unless kMaxCompletedClovers are already there.
  static void AddCompletedClover(int32_t pFlowerIndex);

  // The number of completed clovers, the player's level; 0 before a record is loaded.
  static int CompletedCount() { return Data ? static_cast<int>(Data->CompletedIndexes.size()) : 0; }

  // Starts writing a copy of the record on the worker queue, once an earlier write has ended; false when the file
  // is off limits for this run (the record stays in memory).
  static bool SerializeObject(const SaveDataInfo& objectToSerialize);
  // Waits for the write in flight, if any, and says its result (a failure's error line).
  static void FinishSaving();
  // After FinishSaving: the file holds the record last saved (false while this run's progress is in memory only).
  static bool RecordInFile();
  // The worker's body: encodes and writes the file. Touches no log or trace, so a seeded run logs the same whatever
  // the worker's timing: a failure's description, or a warning when it succeeds, goes to pError for the caller.
  static bool SaveFileOnOtherThread(const SaveDataInfo& objectToSerialize, std::string& pError);
  // The record in the file, or nullptr (with an error line) when it cannot be read or decoded.
  static std::shared_ptr<SaveDataInfo> DeSerializeObject();

  // Tests: waits for a write in flight, forgets Data and the file name (the data folder is read again).
  static void ResetForTests();

 private:
  static void WaitWhileSaving();
  static void EndSaving();
  static bool KeepUnreadableFile(std::string& pKeptAs);
  static void TraceSaved(const SaveDataInfo& pRecord);
};

}  // namespace pebble
