// The game's window: an SDL2 window with an OpenGL 3.3 core context (else, or with SALON_GL=es, an
// OpenGL ES 3.0 one; in a browser WebGL 2 on the page's canvas), and the event pump that feeds the
// world's input. Offscreen, the same context is made without a window (an EGL surfaceless context
// through Mesa, else a hidden SDL window), so tests and benchmarks can draw anywhere.
//
// A run looks like:
//     GameWindow window;
//     if (!window.Open({})) ...;                 // logs why
//     SceneRenderer renderer;
//     while (window.PumpEvents(world)) {          // false once the player closed the window
//         world.Step(dt);
//         renderer.Draw(world, window.drawableWidth(), window.drawableHeight());
//         window.Swap();
//     }
//
// Input: the left mouse button and a finger on a touch screen both drive the primary pointer (a
// finger put down while another is held takes the pointer over: the held one is released where it
// is, so taps of several fingers are each a press and a release); positions are window pixels with the origin at the lower-left corner, as the UI canvas
// and the cameras expect, and the world's screen size follows the window's size. Keys pressed
// and released reach the input as key codes (repeats ignored). Closing the window quits the world
// (World::Quit: the quit event, then every component's quit hook).
#pragma once
#include <functional>
#include <memory>
#include <string>

class World;

struct WindowOptions {
    int width = 540;  // window pixels; portrait, phone-shaped
    int height = 960;
    std::string title;  // empty: the product name
    bool resizable = true;
    // Waits for the display's refresh when swapping; where the driver cannot, Swap holds the
    // frame rate to 60 per second itself so that a frame loop never spins.
    bool vsync = true;
    // Above 0: at most this many frames a second (Swap waits), whatever the display's rate.
    int frameCap = 0;
    // A real window that is not shown (tests of the event pump).
    bool hidden = false;
    // No visible window: a context for drawing into the renderer's own frame only.
    bool offscreen = false;
};

class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window (or the offscreen context) and makes its GL context current. False, with
    // a log line naming the reason, when no display or no GL 3.3 core context is available.
    // With `why`, the reason goes there instead of the log (a caller that says it itself).
    bool Open(const WindowOptions& options, std::string* why = nullptr);
    void Close();
    bool IsOpen() const;
    // True when there is a visible window (false offscreen or hidden).
    bool HasWindow() const;
    // How the context was made, for messages: "window", "egl-surfaceless", "hidden-window".
    const char* Backend() const;
    // The GL driver's renderer and version strings ("" before Open).
    std::string GlDescription() const;
    // Whether the context is OpenGL ES (WebGL 2 in a browser) rather than desktop OpenGL.
    bool IsEs() const;

    // Feeds every pending window event into `world`'s input (pointer, keys, screen size) and
    // returns false once the window was closed (the world has then been told to quit). Offscreen
    // it only keeps the world's screen size equal to the context's size.
    bool PumpEvents(World& world);
    // Whether the application is in the background (sent there on a phone, a hidden browser tab):
    // the frame loop then runs no frames, and PumpEvents waits for the next event (in a browser
    // the page stops calling). Game code is not told.
    bool InBackground() const;
    // Shows the frame drawn since the last swap (nothing offscreen).
    void Swap();

    // Window size in window pixels (what the input reports), and the size of the drawable surface
    // in device pixels (what to draw at; larger on high-density screens).
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;
    // Offscreen only: the size the world sees as its screen.
    void SetOffscreenSize(int w, int h);

    // Sees every window event (an SDL_Event, as a pointer) before the world's input does; true
    // keeps it from the world (a debug overlay that took the pointer). The close request always
    // reaches the world.
    std::function<bool(const void* sdlEvent)> eventFilter;
    // The SDL window and its GL context (null offscreen), for a debug overlay drawn over the frame.
    void* NativeWindow() const;
    void* NativeContext() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
