// Must not compile: the game-agnostic run tools reaching into the salon game. The kit is found.
#include "runner/ShownButtons.h"
#include "kit/ui/PanelManager.h"
#include "core/GameManager.h"
