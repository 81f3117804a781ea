/*
 * Opens the window before the renderer, which needs its GL context, and closes them in reverse.
 */
#include "support/OffscreenRenderer.h"

#include "platform/render/SceneRenderer.h"
#include "platform/window/GameWindow.h"

void OpenOffscreenRenderer(GameWindow*& window, SceneRenderer*& renderer, int width, int height, int frameSamples) {
    window = new GameWindow();
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    // On failure the window stays allocated, so CloseOffscreenRenderer is still needed.
    if (window->Open(o)) renderer = new SceneRenderer(frameSamples);
}

void CloseOffscreenRenderer(GameWindow*& window, SceneRenderer*& renderer) {
    delete renderer;
    delete window;
    renderer = nullptr;
    window = nullptr;
}
