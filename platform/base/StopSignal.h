// SIGINT and SIGTERM as a request to stop: the handler only notes the signal, the frame loop
// ends at the next frame, the run finishes as it would at its end (the save made durable, the
// summary or state printed), and then the signal is raised again with its default action, so
// whoever sent it sees the program end by it (status 130 or 143 in a shell).
//
// Installed before SDL starts: SDL installs its own handlers only where none is set.
#pragma once

namespace StopSignal {
// Notes SIGINT and SIGTERM from now on (once per process; later calls do nothing).
void Install();
// Whether a stop was asked for.
bool Requested();
// The signal that asked, or 0.
int Which();
// When a stop was asked for: the default action back, and the signal raised again (the process
// ends). Does nothing otherwise.
void RaiseAgain();
}  // namespace StopSignal
