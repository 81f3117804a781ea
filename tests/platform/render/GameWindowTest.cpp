// The window's event pump: what the player does to a (hidden) window reaches the world's input as
// the game reads it. Events are put on the window system's queue as a device would put them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/base/App.h"
#include "platform/object/World.h"
#include "platform/window/GameWindow.h"
#include "support/Harness.h"

namespace {
// Feeds made-up SDL events through a real GameWindow into the world of a test harness and reads
// the result back as InputState. The helpers build one event and put it on SDL's queue; it reaches
// the world when Frame pumps the queue and runs a frame, so a test queues events, calls Frame,
// then checks. Down and up flags belong to the frame that applied them, while held states last
// until the release.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions hidden;
        hidden.hidden = true;
        if (!window.Open(hidden))
            GTEST_SKIP() << "no window could be made here (no display and no offscreen video driver)";
        window.PumpEvents(h.world());  // drop what opening the window queued
        h.Frames(1);
    }

    // Works on its own copy of the event, so a caller can change and push the same one again.
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, so anything but 1 fails the test.
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Fills the button part of the event union, so type has to be a button press or release. x and
    // y are window coordinates counted from the upper-left corner.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    // x and y are fractions of the window from its upper-left corner: (0.5, 0.25) is pixel (270,
    // 240) in a window of 540 x 960.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    }
    // Pumps into the world, then runs the frame that applies what was pumped.
    void Frame() {
        window.PumpEvents(h.world());
        h.Frames(1);
    }
    const InputState& in() { return h.world().input(); }

    Harness h;
    GameWindow window;
};

void ExpectAt(Vector2 got, Vector2 want, const char* what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
}
}  // namespace

TEST_F(GameWindowTest, LeftMouseButtonDrivesThePointerInPixelsFromTheLowerLeft) {
    Frame();
    EXPECT_EQ(in().screenSize, Vector2(540, 960)) << "the world's screen is the window";
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Frame();
    EXPECT_TRUE(in().pointerDown());
    EXPECT_TRUE(in().pointerHeld());
    // x is 100 + 0.5 and y is 960 - 200 - 0.5 = 759.5.
    ExpectAt(in().pointerPosition(), {100.5f, 759.5f}, "the pixel's centre, y counted from the bottom");
    Mouse(SDL_MOUSEBUTTONDOWN, 120, 200, 0, SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONUP, 120, 200, 0, SDL_BUTTON_RIGHT);
    Frame();
    // The left button's down flag lasted for its own frame, so a flag seen here could come from
    // the right button alone.
    EXPECT_FALSE(in().pointerDown() || in().pointerUp()) << "other buttons are not the pointer";
    EXPECT_TRUE(in().pointerHeld());
    Mouse(SDL_MOUSEBUTTONUP, 0, 959);
    Frame();
    EXPECT_TRUE(in().pointerUp());
    EXPECT_FALSE(in().pointerHeld());
    ExpectAt(in().pointerPosition(), {0.5f, 0.5f}, "lower-left pixel");
}

TEST_F(GameWindowTest, FingersDriveThePointerEachTapCountsAndTouchIsNotSeenTwice) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    // No mouse release with this id follows, so a press counted from this event could still be
    // held once both fingers are up, which the check after finger 8 lifts would catch.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID);  // the same touch as a mouse would report it
    Frame();
    EXPECT_TRUE(in().pointerDown());
    ExpectAt(in().pointerPosition(), {270.5f, 719.5f}, "finger fractions of the window");
    // a second finger while the first is held: the first is released where it is, the second presses
    Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    Frame();
    EXPECT_TRUE(in().pointerUp() && in().pointerDown()) << "a tap of another finger is a press of its own";
    EXPECT_TRUE(in().pointerHeld());
    // 0.1 of 540 is column 54 and 0.1 of 960 is row 96, so y is 960 - 96 - 0.5 = 863.5.
    ExpectAt(in().pointerPosition(), {54.5f, 863.5f}, "the second finger has the pointer");
    Finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    Frame();
    EXPECT_FALSE(in().pointerUp()) << "lifting the finger that gave the pointer up lifts nothing";
    EXPECT_TRUE(in().pointerHeld());
    Finger(SDL_FINGERMOTION, 8, 0.25f, 0.5f);
    Frame();
    ExpectAt(in().pointerPosition(), {135.5f, 479.5f}, "the second finger moved");
    Finger(SDL_FINGERUP, 8, 0.25f, 0.5f);
    Frame();
    EXPECT_TRUE(in().pointerUp());
    EXPECT_FALSE(in().pointerHeld());
    // a held mouse button keeps the pointer from fingers
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    Frame();
    ExpectAt(in().pointerPosition(), {10.5f, 949.5f}, "the mouse keeps the pointer");
    Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    Finger(SDL_FINGERUP, 9, 0.5f, 0.5f);
    Frame();
    EXPECT_FALSE(in().pointerHeld());
}

TEST_F(GameWindowTest, KeysArriveOncePerPressAsKeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {{SDLK_a, KeyCode::A}, {SDLK_z, KeyCode::Z}, {SDLK_5, KeyCode::Alpha5},
                          {SDLK_SPACE, KeyCode::Space}, {SDLK_RETURN, KeyCode::Return}, {SDLK_ESCAPE, KeyCode::Escape},
                          {SDLK_UP, KeyCode::UpArrow}, {SDLK_LEFT, KeyCode::LeftArrow}};
    for (const Case& c : cases) {
        Key(SDL_KEYDOWN, c.sdl);
        Frame();
        EXPECT_TRUE(in().KeyDown(c.key)) << SDL_GetKeyName(c.sdl);
        Key(SDL_KEYDOWN, c.sdl, true);  // held: the system repeats it
        Frame();
        EXPECT_FALSE(in().KeyDown(c.key)) << SDL_GetKeyName(c.sdl) << ": a repeat is not a new press";
        EXPECT_TRUE(in().KeyHeld(c.key));
        Key(SDL_KEYUP, c.sdl);
        Frame();
        EXPECT_FALSE(in().KeyHeld(c.key)) << SDL_GetKeyName(c.sdl);
    }
}

TEST_F(GameWindowTest, TheBackgroundIsToldAndTheForegroundEndsIt) {
    EXPECT_FALSE(window.InBackground());
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    Push(e);
    e.type = SDL_APP_DIDENTERBACKGROUND;
    Push(e);
    Frame();
    EXPECT_TRUE(window.InBackground()) << "a phone sent the program to the background";
    // back: the pump, which waits for an event in the background, finds this one
    e.type = SDL_APP_DIDENTERFOREGROUND;
    // Has to be queued before the pump: with an empty queue the wait would have nothing to end it.
    Push(e);
    Frame();
    EXPECT_FALSE(window.InBackground());
}

TEST_F(GameWindowTest, ClosingTheWindowQuitsTheWorld) {
    bool quitRaised = false;
    // The callback refers to the local quitRaised, while the event behind App::OnQuit() is not the
    // test's own, so the callback is removed before returning. The checks are EXPECTs, which let
    // the test run on to that removal.
    auto handle = App::OnQuit().Add([&] { quitRaised = true; });
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    // Pumped directly because Frame drops the return value, which is what tells the loop to stop.
    EXPECT_FALSE(window.PumpEvents(h.world())) << "the frame loop ends";
    EXPECT_TRUE(quitRaised);
    EXPECT_TRUE(App::IsQuitting());
    App::OnQuit().Remove(handle);
}
