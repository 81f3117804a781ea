// Must not compile: a game source reaching up into a sample's code. The game and the kit are found.
#include "screens/UpgradePanel.h"
#include "kit/ui/PanelManager.h"
#include "samples/block_puzzle/PuzzleBoard.h"
