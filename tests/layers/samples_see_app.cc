// Must not compile: a sample's code reaching up into the programs. The runner and the game are found.
#include "samples/block_puzzle/PuzzleBoard.h"
#include "runner/StateReport.h"
#include "core/GameManager.h"
#include "app/Console.h"
