#include "progress/SaveDataHandler.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <future>
#include <mutex>
#include <optional>

#include "game/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Notices.h"
#include "platform/core/Trace.h"
#include "platform/core/WorkerQueue.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeepAside.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveCodec.h"

namespace pebble {

namespace fs = std::filesystem;

namespace {
// What the player is told in the window; the log line says which file and why.
constexpr const char* kNoticeKeptAside = "Your saved progress was damaged. It was kept aside and a new record begun.";
constexpr const char* kNoticeUnreadable =
    "Your saved progress can't be read. This session's progress lasts until you quit.";
constexpr const char* kNoticeKeptInMemory = "Progress can't be saved right now. It is kept while the game runs.";
constexpr const char* kNoticeLockLost =
    "Another copy of the game may be using your saved progress, so this one stopped saving. This session's progress "
    "lasts until you quit.";

// _IsSaving changes only under this mutex, so a waiter cannot miss the worker's wake-up.
struct SaveGate {
  std::mutex mutex;
  std::condition_variable ended;
};
SaveGate& TheGate() {
  static SaveGate gate;
  return gate;
}

std::optional<fs::path>& TheFullFileName() {
  static std::optional<fs::path> name;
  return name;
}

// What this run knows about the file beyond its bytes (frame thread only).
struct RunState {
  // Not empty: the file must not be moved or written over during this run (it could not be read, or it could not
  // be kept aside), for this reason; saves stay in memory.
  std::string fileOffLimits;
  // The record in memory is newer than the file (a save failed or was held back): the next scene start keeps it.
  bool memoryAhead = false;
  std::string lastFailure;  // the last save failure logged, so a repeat of it is not logged again
  bool lockLostSaid = false;
};
RunState& TheRun() {
  static RunState run;
  return run;
}

// The write in flight (frame thread only, but for what the worker fills in before it says it is written).
struct PendingSave {
  std::unique_ptr<SaveDataInfo> record;  // the worker's copy
  std::future<void> written;             // the worker queue's job; ok and error are its until it is ready
  bool inFlight = false;                 // started and its result not yet said
  bool ok = false;
  std::string error;
  // A run that ends without FinishSaving still lets the write end before the record it writes goes.
  ~PendingSave() {
    if (written.valid()) written.wait();
  }
};
PendingSave& ThePending() {
  static PendingSave pending;
  return pending;
}

// A save file that is a symbolic link is the player's way of keeping the record elsewhere: read and write the file
// it leads to (a dangling link names where the record goes).
fs::path FollowLinks(const fs::path& pPath) {
  fs::path at = pPath;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec)) || ec) return at;
    fs::path target = fs::read_symlink(at, ec);
    if (ec) return at;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at;
}

bool FileExists(const fs::path& pPath) {
  std::error_code ec;
  return !pPath.empty() && fs::symlink_status(FollowLinks(pPath), ec).type() != fs::file_type::not_found && !ec;
}

constexpr const char* kLockLost = "the data folder's lock is lost";

// The data folder's lock file was removed or replaced (the folder deleted, say) since this copy locked it: another
// copy may own the folder now, and a save or a sweep here would undo its saves or delete its temporary files. The
// file goes off limits for the rest of the run, said once in the log and in the window. Frame thread.
bool LockLost() {
  if (DataFolder::CheckLock() != DataFolder::LockState::LOST) return false;
  RunState& run = TheRun();
  if (run.lockLostSaid) return true;
  run.lockLostSaid = true;
  run.memoryAhead = true;
  if (run.fileOffLimits.empty()) run.fileOffLimits = kLockLost;
  Log::Error("The data folder's lock " + DataFolder::LockPath().string() +
             " was removed or replaced while the game ran, so another copy may be using the folder; saving stops and "
             "this run's progress is kept in memory");
  Notices::Post(kNoticeLockLost);
  return true;
}
}  // namespace

const fs::path& SaveDataHandler::FullFileName() {
  std::optional<fs::path>& name = TheFullFileName();
  // An empty root would make a relative path and scatter save files into the working folder.
  if (!name) name = DataFolder::Root().empty() ? fs::path() : DataFolder::Path(FILE_NAME);
  return *name;
}

void SaveDataHandler::WaitWhileSaving() {
  std::unique_lock lock(TheGate().mutex);
  TheGate().ended.wait(lock, [] { return !_IsSaving.load(); });
}

void SaveDataHandler::EndSaving() {
  {
    std::lock_guard lock(TheGate().mutex);
    _IsSaving = false;
  }
  TheGate().ended.notify_all();
}

// A save killed mid-write leaves its temporary file behind (the record itself is whole). Loading happens at scene
// start, never during a save of this process, and only the holder of the data folder's lock saves there, so under
// the lock whatever is left is litter from an earlier run; without it, it may be another copy's save in progress.
static void SweepTemporaryFiles(const fs::path& pSaveFile) {
  if (pSaveFile.empty() || LockLost() || !DataFolder::Locked()) return;
  const std::string prefix = "." + pSaveFile.filename().string() + ".tmp-";
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(pSaveFile.parent_path(), ec)) {
    if (e.path().filename().string().rfind(prefix, 0) == 0) fs::remove(e.path(), ec);
  }
}

void SaveDataHandler::LoadSettings() {
  const fs::path& path = FullFileName();
  FinishSaving();
  LockLost();  // the file may be another copy's now: this run's record stays the one in memory
  // The file is behind the player's progress (or must not be touched): reloading it would undo this run's games.
  if (Data && TheRun().memoryAhead) return;
  SweepTemporaryFiles(FollowLinks(path));
  if (!FileExists(path)) {
    ClearSaveData();
    FinishSaving();
    // Nowhere to write: the new record lives in memory for this run.
    if (!FileExists(path)) return;
  }
  std::shared_ptr<SaveDataInfo> loaded = DeSerializeObject();
  if (loaded) {
    Data = std::move(loaded);
    return;
  }
  // DeSerializeObject has moved the unreadable file aside: the new record is written beside it.
  ClearSaveData();
}

void SaveDataHandler::SaveSettings() {
  if (!Data) {
    Log::Error("SaveSettings called before a player record was loaded; nothing saved");
    return;
  }
  SerializeObject(*Data);
}

void SaveDataHandler::ClearSaveData() {
  auto record = std::make_shared<SaveDataInfo>();
  record->HighScore = 0;
  record->I_Clocks = 2;
  record->I_Fertilizers = 2;
  record->I_Vitamins = 0;
  record->I_Storms = 3;
  record->CompletedIndexes = {};
  record->VolumeBackground = 50;
  record->Hash = {};
  record->PlayerXP = 0;
  Data = std::move(record);
  SettingsStore::Current().SetInt(SettingsKey::kTutorialActive, 1);
  SaveSettings();
}

void SaveDataHandler::ResetSaveGame() {
  ClearSaveData();
  SaveSettings();
}

void SaveDataHandler::SetHashInt(const std::string& pKey, int32_t pValue) {
  if (!Data) {
    Log::Error("SetHashInt " + pKey + " before a player record was loaded; ignored");
    return;
  }
  Data->Hash[pKey] = pValue;
}

int32_t SaveDataHandler::GetHashInt(const std::string& pKey) {
  if (Data) {
    auto found = Data->Hash.find(pKey);
    if (found != Data->Hash.end()) return found->second;
  }
  Log::Error(pKey + " NOT PRESENT IN HASH");
  return 0;
}

int32_t SaveDataHandler::AddItems(int32_t pCount, int32_t pAmount) {
  return static_cast<int32_t>(std::min<int64_t>(int64_t{pCount} + pAmount, kMaxItemCount));
}

void SaveDataHandler::AddCompletedClover(int32_t pFlowerIndex) {
  if (Data && Data->CompletedIndexes.size() < kMaxCompletedClovers) Data->CompletedIndexes.push_back(pFlowerIndex);
}

bool SaveDataHandler::SerializeObject(const SaveDataInfo& objectToSerialize) {
  FullFileName();  // fixed here, on this thread, before the worker reads it
  FinishSaving();  // an earlier write ends, and its result is said, before this one starts
  LockLost();
  RunState& run = TheRun();
  if (!run.fileOffLimits.empty()) {
    run.memoryAhead = true;  // already said when the file was put off limits
    return false;
  }
  // Said at the request, on this thread, so a seeded run traces the same whatever the worker's timing.
  if (Trace::Enabled()) TraceSaved(objectToSerialize);
  // The frame goes on changing the record while the worker writes: it writes a copy.
  PendingSave& pending = ThePending();
  pending.record = std::make_unique<SaveDataInfo>(objectToSerialize);
  pending.ok = false;
  pending.error.clear();
  {
    std::lock_guard lock(TheGate().mutex);
    _IsSaving = true;
  }
  // Where there are no threads (the browser) the write runs here, and FinishSaving says its result as usual.
  pending.written =
      WorkerQueue::Shared()->Run([&pending] { pending.ok = SaveFileOnOtherThread(*pending.record, pending.error); });
  pending.inFlight = true;
  return true;
}

void SaveDataHandler::FinishSaving() {
  PendingSave& pending = ThePending();
  if (!pending.inFlight) return;
  WaitWhileSaving();
  pending.written.get();  // ok and error are set just after the flag clears
  pending.inFlight = false;
  pending.record.reset();
  RunState& run = TheRun();
  const fs::path& path = FullFileName();
  if (!pending.ok) {
    run.memoryAhead = true;
    if (LockLost()) return;  // the likely cause (another copy swept the temporary file): said as that
    // Said once per run, and again only when the failure changes: a read-only folder fails every save alike.
    const std::string failure = path.empty()
                                    ? "Cannot save the player record: " + pending.error
                                    : "Cannot save the player record to " + path.string() + ": " + pending.error;
    if (failure != run.lastFailure) {
      Log::Error(failure + "; this run's progress is kept in memory");
      Notices::Post(kNoticeKeptInMemory);
      run.lastFailure = failure;
    }
    return;
  }
  run.memoryAhead = false;
  if (!pending.error.empty()) Log::Warning(pending.error);  // the worker's, said here on the frame thread
  if (!run.lastFailure.empty()) {
    Log::Info("Saved the player record to " + path.string() + " again");
    run.lastFailure.clear();
  }
}

bool SaveDataHandler::RecordInFile() { return !TheRun().memoryAhead; }

bool SaveDataHandler::SaveFileOnOtherThread(const SaveDataInfo& objectToSerialize, std::string& pError) {
  _IsSaving = true;
  bool ok = false;
  try {
    const std::optional<fs::path>& name = TheFullFileName();  // set by SerializeObject before the start
    const fs::path path = name ? *name : fs::path();
    if (path.empty()) {
      pError =
          "there is no data folder (no --data-dir was given, XDG_DATA_HOME is not set, and no home folder is known)";
    } else {
      // Through a link to its target, replaced atomically in the target's folder.
      const fs::path target = FollowLinks(path);
      // Made here rather than once at start-up, so a folder removed while the game runs comes back; but not under
      // a lost lock, when the folder may be another copy's now (asked here again: the write is what it guards).
      std::error_code ec;
      if (DataFolder::CheckLock() == DataFolder::LockState::LOST) {
        pError = kLockLost;
      } else if (fs::create_directories(target.parent_path(), ec); ec) {
        pError = "cannot create the folder " + target.parent_path().string() + ": " + ec.message();
      } else {
        std::vector<std::byte> bytes = SaveCodec::Encode(objectToSerialize);
        // The last guard of the rule that every record written reads back (a huge table from elsewhere, say).
        if (bytes.size() > kMaxFileBytes) {
          pError = "the record would take " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                   std::to_string(kMaxFileBytes) + " that it is read back with";
        } else {
          ok = WriteFileAtomically(target, bytes, &pError, &pError);  // a warning too, when it succeeds
        }
      }
    }
  } catch (const std::exception& e) {
    pError = e.what();
    ok = false;
  } catch (...) {
    pError = "unknown failure";
    ok = false;
  }
  EndSaving();
  return ok;
}

std::shared_ptr<SaveDataInfo> SaveDataHandler::DeSerializeObject() {
  const fs::path& path = FullFileName();
  FinishSaving();
  if (!FileExists(path)) {
    ClearSaveData();
    FinishSaving();
    if (!FileExists(path)) return Data;  // not writable: the default record, in memory only
  }

  std::string error;
  std::optional<std::vector<std::byte>> bytes = ReadWholeFile(path, &error, kMaxFileBytes);
  if (!bytes) {
    // Not read is not damaged: the file may be a good record behind a passing fault (permissions, an I/O error),
    // or not a file at all. Leave it exactly as it is.
    TheRun().fileOffLimits = error;
    Log::Error("The player record is unreadable: " + error +
               "; playing from a new record in memory, and the file is left untouched for this run");
    Notices::Post(kNoticeUnreadable);
    return nullptr;
  }
  std::optional<SaveDataInfo> record = SaveCodec::Decode(*bytes, &error);
  if (record) {
    for (int32_t* count : {&record->I_Clocks, &record->I_Fertilizers, &record->I_Vitamins, &record->I_Storms})
      *count = std::min(*count, kMaxItemCount);
    return std::make_shared<SaveDataInfo>(std::move(*record));
  }

  std::string message = "Cannot read the player record " + path.string() + ": " + error;
  std::string keptAs;
  // Under a lost lock moving it is a change to a folder that may be another copy's now.
  if (!LockLost() && KeepUnreadableFile(keptAs)) {
    message += "; kept it as " + keptAs + " and starting from a new record";
    Notices::Post(kNoticeKeptAside);
  } else {
    if (keptAs.empty()) keptAs = kLockLost;
    // Its only copy: never written over. The run goes on in memory.
    TheRun().fileOffLimits = keptAs;
    message += "; " + keptAs + ", so it stays as it is and this run's progress is kept in memory only";
    Notices::Post(kNoticeUnreadable);
  }
  Log::Error(message);
  return nullptr;
}

bool SaveDataHandler::KeepUnreadableFile(std::string& pKeptAs) {
  return KeepAside(FollowLinks(FullFileName()), &pKeptAs);
}

void SaveDataHandler::TraceSaved(const SaveDataInfo& pRecord) {
  std::string list = "[";
  for (size_t i = 0; i < pRecord.CompletedIndexes.size(); ++i) {
    if (i) list += ',';
    list += std::to_string(pRecord.CompletedIndexes[i]);
  }
  list += ']';
  std::string table = "{";
  for (const auto& [key, value] : pRecord.Hash) {
    if (table.size() > 1) table += ',';
    Trace::AppendQuoted(table, key);
    table += ':' + std::to_string(value);
  }
  table += '}';
  Trace::Event("save")
      .Int("HighScore", pRecord.HighScore)
      .Int("I_Clocks", pRecord.I_Clocks)
      .Int("I_Fertilizers", pRecord.I_Fertilizers)
      .Int("I_Vitamins", pRecord.I_Vitamins)
      .Int("I_Storms", pRecord.I_Storms)
      .Int("PlayerXP", pRecord.PlayerXP)
      .Json("CompletedIndexes", list)
      .Int("VolumeBackground", pRecord.VolumeBackground)
      .Json("Hash", table)
      .Emit();
}

void SaveDataHandler::ResetForTests() {
  FinishSaving();
  Data.reset();
  TheFullFileName().reset();
  TheRun() = RunState{};
  _IsSaving = false;
}

}  // namespace pebble
