// Input as the game reads it: the primary pointer pressed or released in this frame, the pointer
// position (pixels, origin bottom-left as the UI expects), keys pressed this frame. The window or
// the test harness queues raw events; the frame's input phase applies them.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
};

class InputState {
public:
    // Raw events, applied at the start of the next frame in the order queued.
    void QueuePointerDown(Vector2 screenPos);
    void QueuePointerUp(Vector2 screenPos);
    void QueuePointerMove(Vector2 screenPos);
    void QueueKeyDown(KeyCode key);
    void QueueKeyUp(KeyCode key);

    // The frame's input phase.
    void BeginFrame();

    // A raw event as queued, for whoever records a session (read before the frame applies them).
    enum class Kind : uint8_t { Down, Up, Move, KeyDown, KeyUp };
    struct Raw {
        Kind kind;
        Vector2 pos;
        KeyCode key;
    };
    const std::vector<Raw>& queued() const { return queued_; }
    // Drops what was queued and not yet applied (a replay ignores the live window's input).
    void ClearQueued() { queued_.clear(); }

    bool pointerDown() const { return pointerDown_; }  // pressed this frame
    bool pointerUp() const { return pointerUp_; }      // released this frame
    bool pointerHeld() const { return pointerHeld_; }
    Vector2 pointerPosition() const { return pointerPos_; }
    bool KeyDown(KeyCode k) const;
    bool KeyHeld(KeyCode k) const;

    // Screen size in pixels (the window's, or the harness's).
    Vector2 screenSize{1080, 1920};

private:
    std::vector<Raw> queued_;
    bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false;
    Vector2 pointerPos_;
    std::vector<KeyCode> keysDown_, keysHeld_;
};

// The game's view of the current world's input.
namespace Input {
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
bool GetMouseButton(int button);
Vector3 mousePosition();
bool GetKeyDown(KeyCode key);
bool GetKey(KeyCode key);
int screenWidth();
int screenHeight();
}  // namespace Input
