#include "app/StopSignals.h"

#include <signal.h>

namespace pebble {

namespace {
volatile sig_atomic_t g_Signal = 0;

void OnSignal(int pSignal) {
  // A second Ctrl-C while the first is being honoured ends the program the usual way.
  if (g_Signal) {
    signal(pSignal, SIG_DFL);
    raise(pSignal);
  }
  g_Signal = pSignal;
}
}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return g_Signal != 0; }
int StopSignal() { return g_Signal; }
void ClearStopForTests() { g_Signal = 0; }

}  // namespace pebble
