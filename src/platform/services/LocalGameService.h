// The leaderboard, achievement and analytics service of this machine: a SQLite database in the player's data folder.
//
// It stands where a platform's online service would: the local user signs in, achievements keep their progress and
// the time they were unlocked, the leaderboard keeps every reported score and the player's best, and analytics
// events are stored, never sent. Reports made before a sign-in fail, as they do at an online service; their callers
// only log the outcome.
//
// The database is read once, at the first use; from then on the service answers from memory, and every report is
// taken at once and written behind the frame on the worker (StoreFile.h: how a damaged, locked or unwritable file
// is handled and said). A file that cannot be used leaves the service working in memory for the run, so signing in
// always succeeds once there is a service at all.
//
// Frame thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pebble {

class StoreFile;
class WorkerQueue;

class LocalGameService {
 public:
  static constexpr const char* FileName = "services.db";

  struct Achievement {
    std::string id;
    double progress = 0;                // 0..100
    std::optional<int64_t> unlockedAt;  // Unix seconds when progress first reached 100
  };
  struct Score {
    int64_t value = 0;
    int64_t reportedAt = 0;
  };

  // pQueue: where the writes run; the shared worker when null.
  explicit LocalGameService(std::filesystem::path pDatabase, std::shared_ptr<WorkerQueue> pQueue = nullptr);
  ~LocalGameService();
  LocalGameService(const LocalGameService&) = delete;
  LocalGameService& operator=(const LocalGameService&) = delete;

  // Reads the database, once (made with its tables if new; in memory when it cannot be used, said once).
  void Open();
  bool SignIn();
  bool SignedIn() const { return _SignedIn; }
  const std::filesystem::path& path() const { return _Path; }

  bool ReportProgress(const std::string& pAchievementId, double pProgress);
  bool ReportScore(const std::string& pBoardId, int64_t pScore);
  bool RecordEvent(const std::string& pName, std::optional<int64_t> pValue);

  std::vector<Achievement> Achievements();  // by id
  std::optional<int64_t> Best(const std::string& pBoardId);
  std::vector<Score> History(const std::string& pBoardId, int pLimit);  // newest first
  int64_t EventCount(const std::string& pName);

  // True while reports are held in memory rather than written.
  bool InMemory() const;
  // Tests: waits for the write in flight and says its outcome.
  void WaitForWrites();

  // The service of the current data folder; reopened when the folder changes.
  static LocalGameService& Current();
  static void Shutdown();  // closes it (writing what is pending, briefly); tests call this between runs

 private:
  void Poll();

  std::filesystem::path _Path;
  std::shared_ptr<WorkerQueue> _Queue;
  std::unique_ptr<StoreFile> _File;
  bool _Opened = false;
  bool _SignedIn = false;
  std::map<std::string, Achievement> _Achievements;
  std::map<std::string, std::vector<Score>> _Scores;  // by board, oldest first
  std::map<std::string, int64_t> _Events;             // how many of each
};

}  // namespace pebble
