// Ctrl-C and SIGTERM as a polite request: every frame loop checks it between frames and ends, so nothing is cut
// half-way (a save is written whole within its frame, the trace is flushed on the way out).
#pragma once

namespace pebble {

void InstallStopSignals();
bool StopRequested();
int StopSignal();  // the signal that asked, or 0
void ClearStopForTests();

}  // namespace pebble
