// The outside services the game reports to: the leaderboard and achievements, and analytics.
//
// Both are the local service of LocalGameService.h. Every completion callback is called before the call returns.
// Each report is a trace event ("achievement", "leaderboard", "analytics") with its outcome. What the service holds
// is read back as data (dates in Unix seconds); the game draws its own screens of it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/LocalGameService.h"

namespace pebble {

namespace Leaderboard {
using Callback = std::function<void(bool)>;
void Authenticate(const Callback& pDone);
void ReportScore(const std::string& pBoardId, long pScore, const Callback& pDone);
void ReportProgress(const std::string& pAchievementId, double pProgress, const Callback& pDone);
using Achievement = LocalGameService::Achievement;
using Score = LocalGameService::Score;
bool IsSignedIn();
std::vector<Achievement> Achievements();  // every one the service has heard of, by id
std::optional<int64_t> BestScore(const std::string& pBoardId);
std::vector<Score> Scores(const std::string& pBoardId, int pLimit);  // newest first
}  // namespace Leaderboard

namespace Analytics {
void GameStarted();
void GameFinished(int pScore);
}  // namespace Analytics

}  // namespace pebble
