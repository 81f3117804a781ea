// The game in a web page: the same run as the desktop's, its frames called from the browser's
// frame callback instead of a loop, its save written through to the browser's storage after each
// game event, and the console and the state report reachable from the page's script.
#pragma once
#include "app/GameRun.h"

// Starts the run and hands its frames to the browser; returns at once (0), or the exit status
// when the run could not start. Built into the web program only.
int RunInBrowser(const RunOptions& options);
