#include "platform/base/StopSignal.h"

#include <csignal>

#include "platform/base/Log.h"

namespace {
volatile std::sig_atomic_t gSignal = 0;
bool gInstalled = false;

extern "C" void NoteSignal(int sig) {
    // a second signal while the run winds down ends it at once
    if (gSignal != 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    gSignal = sig;
}
}  // namespace

namespace StopSignal {
void Install() {
    if (gInstalled) return;
    gInstalled = true;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM}) sigaction(sig, &action, nullptr);
}

bool Requested() { return gSignal != 0; }
int Which() { return gSignal; }

void RaiseAgain() {
    const int sig = gSignal;
    if (sig == 0) return;
    Log::Flush();  // the default action ends the process without running its exit handlers
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    std::raise(sig);
}
}  // namespace StopSignal
