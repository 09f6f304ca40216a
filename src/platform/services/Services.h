// The outside services the game reports to: the leaderboard and achievements, and analytics.
//
// Both are the local service of LocalGameService.h. Every completion callback is called before the call returns.
// Each report is a trace event ("achievement", "leaderboard", "analytics") with its outcome.
#pragma once

#include <functional>
#include <string>

namespace pebble {

namespace Leaderboard {
using Callback = std::function<void(bool)>;
void Authenticate(const Callback& pDone);
void ReportScore(const std::string& pBoardId, long pScore, const Callback& pDone);
void ReportProgress(const std::string& pAchievementId, double pProgress, const Callback& pDone);
// The service's own screens, drawn over the game until a tap or the back key closes them.
void ShowLeaderboardUI();
void ShowAchievementsUI();
bool IsShowingUI();
}  // namespace Leaderboard

namespace Analytics {
void GameStarted();
void GameFinished(int pScore);
}  // namespace Analytics

}  // namespace pebble
