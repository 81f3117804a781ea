// One offscreen GL context and scene renderer for a whole drawing test suite: making the context
// costs more than the suite's tests. `renderer` stays null where no context can be made; the
// suite's SetUp skips its tests then.
#pragma once

class GameWindow;
class SceneRenderer;

void OpenOffscreenRenderer(GameWindow*& window, SceneRenderer*& renderer, int width, int height, int frameSamples = 0);
void CloseOffscreenRenderer(GameWindow*& window, SceneRenderer*& renderer);
