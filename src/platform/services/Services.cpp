#include "platform/services/Services.h"

#include "platform/core/Trace.h"

namespace pebble {

namespace Leaderboard {
void ReportScore(const std::string&, long, const Callback& pDone) {
  if (pDone) pDone(false);
}
void ReportProgress(const std::string&, double, const Callback& pDone) {
  if (pDone) pDone(false);
}
}  // namespace Leaderboard

namespace Analytics {
void GameStarted() {
  if (Trace::Enabled()) Trace::Event("analytics").Str("name", "game_started").Emit();
}
void GameFinished(int pScore) {
  if (Trace::Enabled()) Trace::Event("analytics").Str("name", "game_finished").Int("score", pScore).Emit();
}
}  // namespace Analytics

}  // namespace pebble
