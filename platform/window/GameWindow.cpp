#include "platform/window/GameWindow.h"

#include <SDL2/SDL.h>
#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif
#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/Input.h"
#include "platform/object/World.h"
#include "platform/render/Gl.h"

namespace {
// Mesa's software rasteriser threads for a window of this many pixels: one up to the phone-sized
// 540 x 960 (the frame fits the 60 Hz budget on one, and a second only adds the hand-off of tiles
// between them: about 15 % more CPU a frame), two for a bigger one.
const char* SoftwareRasteriserThreads(int width, int height) {
    return static_cast<long long>(width) * height <= 540LL * 960 ? "1" : "2";
}

// SDL's codes for letters and digits run in sequence, so an offset maps them: SDLK_c is 2 past
// SDLK_a and gives 'c'. Keys without a mapping give None, which PumpEvents drops.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>('a' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>('0' + (k - SDLK_0));
    switch (k) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        default: return KeyCode::None;
    }
}

// SDL's video start-up. The display systems SDL tries in turn may write their own complaints
// straight to standard error (a Wayland library without its runtime folder, where there is no
// Wayland at all); they are held back while SDL looks, and SDL's own answer says what failed.
int StartVideo() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::fflush(stderr);
    int saved = ::dup(STDERR_FILENO);
    int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && sink >= 0) ::dup2(sink, STDERR_FILENO);
    int rc = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    if (sink >= 0) ::close(sink);
    return rc;
#else
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
#endif
}

// GL 3.3 core or GL ES 3.0 (WebGL 2) is what the renderer's shaders are written for.
bool HasGlVersion(bool es, std::string& why) {
    int major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major > 3 || (major == 3 && (es || minor >= 3))) return true;
    why = "the GL context is version " + std::to_string(major) + "." + std::to_string(minor) + ", " +
          (es ? "ES 3.0" : "3.3") + " is needed";
    return false;
}

// The kinds of context to try, in order: the desktop's GL 3.3 core, then GL ES 3.0 (a board or
// phone with only ES); a browser has only WebGL 2, which is ES 3.0. SALON_GL=es in the environment
// asks for ES first on a desktop too.
std::vector<bool> ContextKinds() {
#ifdef __EMSCRIPTEN__
    return {true};
#else
    const char* asked = std::getenv("SALON_GL");
    if (asked && std::strcmp(asked, "es") == 0) return {true};
    return {false, true};
#endif
}
}  // namespace

struct GameWindow::Impl {
    enum class Kind { None, Window, Egl, HiddenWindow } kind = Kind::None;
    SDL_Window* window = nullptr;
    SDL_GLContext sdlContext = nullptr;
    bool sdlVideo = false;
#ifndef __EMSCRIPTEN__
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
    EGLSurface eglSurface = EGL_NO_SURFACE;
#endif
    int offscreenWidth = 540, offscreenHeight = 960;
    // the primary pointer: the left mouse button, or the first finger down
    bool pointerHeld = false;
    bool fingerHeld = false;
    SDL_FingerID finger = 0;
    Vector2 lastPointer;
    // vsync was asked for but the driver has none, or a frame cap was set: Swap keeps to
    // `frameTime` a frame
    bool pace = false;
    std::chrono::microseconds frameTime{16667};
    std::chrono::steady_clock::time_point nextSwap;
    bool es = false;  // the context is GL ES (WebGL 2 in a browser)
    bool background = false;  // the application is in the background (a phone's switcher, a hidden tab)

    bool OpenSdl(const WindowOptions& o, bool hidden, std::string& why);
    bool OpenSdlContext(bool es, std::string& why);
    bool OpenEgl(bool es, std::string& why);
    void Close();
};

bool GameWindow::Impl::OpenSdl(const WindowOptions& o, bool hidden, std::string& why) {
    // a click that focuses the window also presses whatever it lands on, as a touch would
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // touches arrive as finger events only, so one tap is never seen twice
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Which display system there is, SDL finds out; where none answers, a hidden window (tests of
    // the event pump) goes to SDL's offscreen driver and a shown one fails with SDL's reason.
    if (StartVideo() != 0) {
        why = std::string("no display for a window (") + SDL_GetError() + ")";
        if (!hidden) return false;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (StartVideo() != 0) {
            why = std::string("no display for a window (") + SDL_GetError() + ")";
            return false;
        }
    }
    sdlVideo = true;
    // Where no display answers, SDL may settle on a driver that draws nowhere: a window there is one
    // nobody sees and nobody can close, so it is no window at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!hidden && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        why = std::string("no display answers (only SDL's ") + driver + " video driver started)";
        return false;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    std::string title = o.title.empty() ? App::ProductName() : o.title;
    std::string tried;
    for (bool kindEs : ContextKinds()) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kindEs ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kindEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#ifdef __EMSCRIPTEN__
        // The page's canvas has an alpha channel, so that its format is the renderer's own frames'
        // (a browser refuses to resolve a multisampled RGBA frame into an RGB canvas); Swap makes
        // it opaque before the page shows it.
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#endif
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!window) {
            why = std::string("the window could not be made (") + SDL_GetError() + ")";
            return false;
        }
        std::string kindWhy;
        if (OpenSdlContext(kindEs, kindWhy)) break;
        tried += (tried.empty() ? "" : "; ") + kindWhy;
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window) {
        why = tried;
        return false;
    }
    pace = false;
#ifdef __EMSCRIPTEN__
    // A browser calls each frame from its display callback, which is the pacing (and the frame
    // cap, every n-th callback); a wait here would only hold the page up.
    kind = hidden ? Kind::HiddenWindow : Kind::Window;
    return true;
#endif
    if (o.frameCap > 0) {
        frameTime = std::chrono::microseconds(1000000 / o.frameCap);
        pace = true;
        nextSwap = std::chrono::steady_clock::now();
    }
    if (o.vsync && SDL_GL_SetSwapInterval(1) != 0 && !pace) {
        Log::Info(std::string("window: no vsync (") + SDL_GetError() + "); holding 60 frames per second");
        pace = true;
        nextSwap = std::chrono::steady_clock::now();
    }
#if defined(__linux__) && !defined(__ANDROID__)
    // the wait for a frame's time ends when asked, not up to the default 50 microseconds after
    if (pace) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    kind = hidden ? Kind::HiddenWindow : Kind::Window;
    return true;
}

bool GameWindow::Impl::OpenSdlContext(bool kindEs, std::string& why) {
    const char* name = kindEs ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    sdlContext = SDL_GL_CreateContext(window);
    if (!sdlContext) {
        why = std::string("no ") + name + " context (" + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_MakeCurrent(window, sdlContext);
    if (!HasGlVersion(kindEs, why)) {
        SDL_GL_DeleteContext(sdlContext);
        sdlContext = nullptr;
        return false;
    }
    es = kindEs;
    return true;
}

#ifdef __EMSCRIPTEN__
bool GameWindow::Impl::OpenEgl(bool, std::string& why) {
    why = "a browser draws only on its page's canvas";
    return false;
}
#else
bool GameWindow::Impl::OpenEgl(bool kindEs, std::string& why) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    bool surfaceless = getPlatformDisplay && clientExt && std::string(clientExt).find("EGL_MESA_platform_surfaceless") != std::string::npos;
    eglDisplay = surfaceless ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (eglDisplay == EGL_NO_DISPLAY || !eglInitialize(eglDisplay, &major, &minor)) {
        why = "no EGL display";
        eglDisplay = EGL_NO_DISPLAY;
        return false;
    }
    if (!eglBindAPI(kindEs ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        why = kindEs ? "EGL offers no OpenGL ES" : "EGL offers no desktop OpenGL";
        return false;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                    kindEs ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    std::string displayExt = eglQueryString(eglDisplay, EGL_EXTENSIONS) ? eglQueryString(eglDisplay, EGL_EXTENSIONS) : "";
    bool configless = displayExt.find("EGL_KHR_no_config_context") != std::string::npos;
    bool surfacelessContext = displayExt.find("EGL_KHR_surfaceless_context") != std::string::npos;
    if (!configless || !surfacelessContext) {
        if (!eglChooseConfig(eglDisplay, configAttribs, &config, 1, &found) || found < 1) {
            why = "EGL has no configuration for an offscreen OpenGL surface";
            return false;
        }
    }
    const EGLint coreAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    eglContext = eglCreateContext(eglDisplay, config ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                  kindEs ? esAttribs : coreAttribs);
    if (eglContext == EGL_NO_CONTEXT) {
        why = kindEs ? "EGL could not make an OpenGL ES 3.0 context" : "EGL could not make an OpenGL 3.3 core context";
        return false;
    }
    if (!surfacelessContext) {
        const EGLint pbuffer[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        eglSurface = eglCreatePbufferSurface(eglDisplay, config, pbuffer);
    }
    if (!eglMakeCurrent(eglDisplay, eglSurface, eglSurface, eglContext)) {
        why = "the EGL context could not be made current";
        return false;
    }
    if (!HasGlVersion(kindEs, why)) return false;
    es = kindEs;
    kind = Kind::Egl;
    return true;
}
#endif

void GameWindow::Impl::Close() {
    if (sdlContext) SDL_GL_DeleteContext(sdlContext);
    if (window) SDL_DestroyWindow(window);
    if (sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlContext = nullptr;
    window = nullptr;
    sdlVideo = false;
#ifndef __EMSCRIPTEN__
    if (eglDisplay != EGL_NO_DISPLAY) {
        eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (eglSurface != EGL_NO_SURFACE) eglDestroySurface(eglDisplay, eglSurface);
        if (eglContext != EGL_NO_CONTEXT) eglDestroyContext(eglDisplay, eglContext);
        eglTerminate(eglDisplay);
    }
    eglDisplay = EGL_NO_DISPLAY;
    eglContext = EGL_NO_CONTEXT;
    eglSurface = EGL_NO_SURFACE;
#endif
    kind = Kind::None;
    pointerHeld = fingerHeld = false;
}

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}
GameWindow::~GameWindow() { Close(); }

bool GameWindow::Open(const WindowOptions& o, std::string* whyOut) {
    Close();
    // Mesa's software rasteriser starts a thread for every core by default; for a picture of this
    // size most of their time goes on handing tiles round and waking up, so one or two draw it
    // with far less CPU a frame and still inside the 60 Hz frame (a setting made by whoever starts
    // the program wins; other drivers ignore it; the driver reads it when it starts, so the first
    // window's size decides for the process).
    setenv("LP_NUM_THREADS", SoftwareRasteriserThreads(o.width, o.height), 0);
    Impl& w = *impl_;
    w.offscreenWidth = o.width > 0 ? o.width : 540;
    w.offscreenHeight = o.height > 0 ? o.height : 960;
    std::string why;
    if (o.offscreen) {
        std::string eglWhy;
        for (bool kindEs : ContextKinds()) {
            std::string kindWhy;
            if (w.OpenEgl(kindEs, kindWhy)) return true;
            w.Close();
            eglWhy += (eglWhy.empty() ? "" : "; ") + kindWhy;
        }
        // without EGL, a hidden window where there is a display
        if (w.OpenSdl(o, true, why)) return true;
        w.Close();
        std::string text = "no offscreen GL context: " + eglWhy + "; " + why;
        if (whyOut)
            *whyOut = text;
        else
            Log::Error("window: " + text);
        return false;
    }
    if (w.OpenSdl(o, o.hidden, why)) {
        Log::Info("window: " + GlDescription());
        return true;
    }
    w.Close();
    if (whyOut)
        *whyOut = why;
    else
        Log::Error("window: " + why);
    return false;
}

void GameWindow::Close() { impl_->Close(); }
bool GameWindow::IsOpen() const { return impl_->kind != Impl::Kind::None; }
bool GameWindow::HasWindow() const { return impl_->kind == Impl::Kind::Window; }

const char* GameWindow::Backend() const {
    switch (impl_->kind) {
        case Impl::Kind::Window: return "window";
        case Impl::Kind::Egl: return "egl-surfaceless";
        case Impl::Kind::HiddenWindow: return "hidden-window";
        default: return "none";
    }
}

bool GameWindow::IsEs() const { return impl_->es; }
bool GameWindow::InBackground() const { return impl_->background; }

std::string GameWindow::GlDescription() const {
    if (!IsOpen()) return "";
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    std::string version = str(GL_VERSION);  // "4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.2 Mesa ..."
    return str(GL_RENDERER) + ", " + (version.rfind("OpenGL", 0) == 0 ? version : "OpenGL " + version);
}

int GameWindow::width() const {
    if (!impl_->window) return impl_->offscreenWidth;
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return w;
}

int GameWindow::height() const {
    if (!impl_->window) return impl_->offscreenHeight;
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return h;
}

// Framebuffer pixels rather than window units: on a display scaled by two, a 540-wide window can
// have a 1080-wide drawable.
int GameWindow::drawableWidth() const {
    if (!impl_->window) return impl_->offscreenWidth;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int GameWindow::drawableHeight() const {
    if (!impl_->window) return impl_->offscreenHeight;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void* GameWindow::NativeWindow() const { return impl_->window; }
void* GameWindow::NativeContext() const { return impl_->sdlContext; }

// Takes effect in the size queries at once and in the world's screenSize at the next PumpEvents,
// but only without an SDL window. Sizes below 1 become 1.
void GameWindow::SetOffscreenSize(int w, int h) {
    impl_->offscreenWidth = w > 0 ? w : 1;
    impl_->offscreenHeight = h > 0 ? h : 1;
}

bool GameWindow::PumpEvents(World& world) {
    Impl& w = *impl_;
    InputState& in = world.input();
    if (!w.window) {
        in.screenSize = {static_cast<float>(w.offscreenWidth), static_cast<float>(w.offscreenHeight)};
        return IsOpen() && !App::IsQuitting();
    }
    int ww = width(), wh = height();
    // window pixels, origin at the lower-left corner, at the centre of the pixel hit
    auto fromWindow = [&](float x, float y) { return Vector2{x + 0.5f, static_cast<float>(wh) - y - 0.5f}; };
    bool quit = false;
    SDL_Event e;
#ifndef __EMSCRIPTEN__
    // In the background nothing runs: wait for the next event (a browser stops calling instead).
    if (w.background) SDL_WaitEvent(nullptr);
#endif
    while (SDL_PollEvent(&e)) {
        if (eventFilter && e.type != SDL_QUIT && eventFilter(&e)) continue;
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: w.background = true; break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND: w.background = false; break;
            case SDL_WINDOWEVENT:
#ifdef __EMSCRIPTEN__
                // a browser's hidden tab is the application in the background
                if (e.window.event == SDL_WINDOWEVENT_HIDDEN) w.background = true;
                if (e.window.event == SDL_WINDOWEVENT_SHOWN) w.background = false;
#endif
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    ww = e.window.data1;
                    wh = e.window.data2;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && w.pointerHeld) {
                    // the release may never arrive once the window lost focus: lift the pointer here
                    in.QueuePointerUp(w.lastPointer);
                    w.pointerHeld = w.fingerHeld = false;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || w.fingerHeld) break;
                Vector2 p = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                w.lastPointer = p;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    in.QueuePointerDown(p);
                    w.pointerHeld = true;
                } else if (w.pointerHeld) {
                    in.QueuePointerUp(p);
                    w.pointerHeld = false;
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || w.fingerHeld) break;
                w.lastPointer = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                in.QueuePointerMove(w.lastPointer);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // A finger down is the pointer until it lifts; another finger put down meanwhile
                // takes it over (the held one is released where it is), so quick taps of two
                // fingers are two taps. A held mouse button keeps the pointer.
                if (e.type == SDL_FINGERDOWN && !w.pointerHeld) {
                    w.fingerHeld = true;
                    w.finger = e.tfinger.fingerId;
                } else if (e.type == SDL_FINGERDOWN && w.fingerHeld && e.tfinger.fingerId != w.finger) {
                    in.QueuePointerUp(w.lastPointer);
                    w.finger = e.tfinger.fingerId;
                } else if (!w.fingerHeld || e.tfinger.fingerId != w.finger) {
                    break;
                }
                Vector2 p = fromWindow(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
                w.lastPointer = p;
                if (e.type == SDL_FINGERDOWN) {
                    in.QueuePointerDown(p);
                    w.pointerHeld = true;
                } else if (e.type == SDL_FINGERUP) {
                    in.QueuePointerUp(p);
                    w.pointerHeld = w.fingerHeld = false;
                } else {
                    in.QueuePointerMove(p);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                KeyCode k = MapKey(e.key.keysym.sym);
                if (k == KeyCode::None) break;
                if (e.type == SDL_KEYDOWN)
                    in.QueueKeyDown(k);
                else
                    in.QueueKeyUp(k);
                break;
            }
            default: break;
        }
    }
    in.screenSize = {static_cast<float>(ww), static_cast<float>(wh)};
    if (quit) {
        world.Quit();
        return false;
    }
    return !App::IsQuitting();
}

void GameWindow::Swap() {
    Impl& w = *impl_;
    if (!w.window) return;
#ifdef __EMSCRIPTEN__
    // opaque: what was blended over the frame may have left its alpha below one
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
#endif
    if (w.pace) {
        // Held until its time and then shown, as a display's refresh shows it: the frames are shown
        // at even intervals however long each took to draw (finished first, so that showing it
        // is only the copy to the screen).
        glFinish();
        using Clock = std::chrono::steady_clock;
        const auto kFrame = w.frameTime;
        constexpr std::chrono::microseconds kWakeEarly{300};
        Clock::time_point now = Clock::now();
        w.nextSwap += kFrame;
        if (w.nextSwap > now) {
            // a sleep ends up to a few tenths of a millisecond late, by as much again from frame to
            // frame: it ends a little early and the rest is waited out awake
            if (w.nextSwap - now > kWakeEarly) std::this_thread::sleep_until(w.nextSwap - kWakeEarly);
            while (Clock::now() < w.nextSwap) {
            }
        } else if (now - w.nextSwap > kFrame)
            w.nextSwap = now;  // fell behind: start counting again rather than rushing to catch up
    }
    SDL_GL_SwapWindow(w.window);
}
