// The leaderboard, achievement and analytics service of this machine: a SQLite database in the player's data folder.
//
// It stands where a platform's online service would: the local user signs in (which succeeds when the database
// opens), achievements keep their progress and the time they were unlocked, the leaderboard keeps every reported
// score and the player's best, and analytics events are stored, never sent. Reports made before a sign-in fail, as
// they do at an online service; their callers only log the outcome.
//
// Frame thread only. A report is one short committed transaction in WAL mode (well under a millisecond), so it runs
// inside the call and its callback is called before the call returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace pebble {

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

  explicit LocalGameService(std::filesystem::path pDatabase);
  ~LocalGameService();
  LocalGameService(const LocalGameService&) = delete;
  LocalGameService& operator=(const LocalGameService&) = delete;

  // Opens the database (made with its tables if new). False, with one error line, when it cannot be used.
  bool Open();
  // Signs the local user in: succeeds when the database opens.
  bool SignIn();
  bool SignedIn() const { return _SignedIn; }
  const std::filesystem::path& path() const { return _Path; }

  bool ReportProgress(const std::string& pAchievementId, double pProgress);
  bool ReportScore(const std::string& pBoardId, int64_t pScore);
  bool RecordEvent(const std::string& pName, std::optional<int64_t> pValue);

  std::vector<Achievement> Achievements();
  std::optional<int64_t> Best(const std::string& pBoardId);
  std::vector<Score> History(const std::string& pBoardId, int pLimit);
  int64_t EventCount(const std::string& pName);

  // The service of the current data folder; reopened when the folder changes.
  static LocalGameService& Current();
  static void Shutdown();  // closes it; tests call this between runs of the program

 private:
  bool Exec(const char* pSql);
  void Fail(const std::string& pWhat);

  std::filesystem::path _Path;
  sqlite3* _Db = nullptr;
  bool _SignedIn = false;
  bool _OpenFailed = false;
};

}  // namespace pebble
