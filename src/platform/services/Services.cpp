/*
 * Passes the game's reports and questions to the current local service, asked for afresh on each
 * call so that a change of data folder is followed. A report goes to the service first, then to
 * the trace, then to the caller's callback if it has one. Scores and progress need Authenticate
 * first; analytics events depend only on the setting.
 */
#include "platform/services/Services.h"

#include "platform/core/Trace.h"
#include "platform/services/LocalGameService.h"
#include "platform/services/ServiceConfig.h"

namespace pebble {

namespace Leaderboard {

void Authenticate(const Callback& pDone) {
  const bool ok = LocalGameService::Current().SignIn();
  if (Trace::Enabled()) Trace::Event("leaderboard").Str("id", "sign_in").Bool("result", ok).Emit();
  // Calling an empty std::function throws, so the test lets a caller pass none.
  if (pDone) pDone(ok);
}

void ReportScore(const std::string& pBoardId, long pScore, const Callback& pDone) {
  // True means the score was taken in memory; the write to disk may still be waiting.
  const bool ok = LocalGameService::Current().ReportScore(pBoardId, pScore);
  if (Trace::Enabled()) Trace::Event("leaderboard").Str("id", pBoardId).Int("value", pScore).Bool("result", ok).Emit();
  if (pDone) pDone(ok);
}

void ReportProgress(const std::string& pAchievementId, double pProgress, const Callback& pDone) {
  const bool ok = LocalGameService::Current().ReportProgress(pAchievementId, pProgress);
  if (Trace::Enabled()) {
    // Traces the value as reported; the service limits its own copy, so 130 is traced as 130 and
    // kept as 100.
    Trace::Event("achievement").Str("id", pAchievementId).Num("value", pProgress).Bool("result", ok).Emit();
  }
  if (pDone) pDone(ok);
}

bool IsSignedIn() { return LocalGameService::Current().SignedIn(); }
std::vector<Achievement> Achievements() { return LocalGameService::Current().Achievements(); }
std::optional<int64_t> BestScore(const std::string& pBoardId) { return LocalGameService::Current().Best(pBoardId); }
std::vector<Score> Scores(const std::string& pBoardId, int pLimit) {
  return LocalGameService::Current().History(pBoardId, pLimit);
}

}  // namespace Leaderboard

namespace Analytics {

namespace {
void Record(const char* pName, std::optional<int64_t> pValue) {
  // With analytics off the event is neither stored, counted nor traced.
  if (!ServiceConfig::Current().analytics()) return;
  LocalGameService& service = LocalGameService::Current();
  // Analytics never needs the player to sign in: the events stay on this machine.
  const bool ok = service.RecordEvent(pName, pValue);
  if (Trace::Enabled()) {
    Trace::Builder event = Trace::Event("analytics");
    event.Str("name", pName);
    if (pValue) event.Int("score", *pValue);
    event.Bool("stored", ok).Emit();
  }
}
}  // namespace

void GameStarted() { Record("game_started", std::nullopt); }
void GameFinished(int pScore) { Record("game_finished", pScore); }

}  // namespace Analytics

}  // namespace pebble
