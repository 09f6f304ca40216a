// The outside services the game reports to: the leaderboard and achievements, and analytics.
//
// Until a local leaderboard store exists nobody is signed in: every report completes at once as not posted, as a
// real service does when it is offline. Analytics events go to the trace.
#pragma once

#include <functional>
#include <string>

namespace pebble {

namespace Leaderboard {
using Callback = std::function<void(bool)>;
void ReportScore(const std::string& pBoardId, long pScore, const Callback& pDone);
void ReportProgress(const std::string& pAchievementId, double pProgress, const Callback& pDone);
}  // namespace Leaderboard

namespace Analytics {
void GameStarted();
void GameFinished(int pScore);
}  // namespace Analytics

}  // namespace pebble
