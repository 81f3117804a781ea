/*
 * Queues pointer and key events and turns them into the state that game code reads during a frame.
 * The Queue functions only append; BeginFrame replays the queue in order and empties it, so an
 * event shows from the next BeginFrame on. The Input functions read the current world's state and
 * fall back to fixed answers when there is no world.
 */
#include "platform/object/Input.h"

#include <algorithm>

#include "platform/object/World.h"

void InputState::QueuePointerDown(Vector2 p) { queued_.push_back({Kind::Down, p, KeyCode::None}); }
void InputState::QueuePointerUp(Vector2 p) { queued_.push_back({Kind::Up, p, KeyCode::None}); }
void InputState::QueuePointerMove(Vector2 p) { queued_.push_back({Kind::Move, p, KeyCode::None}); }
void InputState::QueueKeyDown(KeyCode k) { queued_.push_back({Kind::KeyDown, {}, k}); }
void InputState::QueueKeyUp(KeyCode k) { queued_.push_back({Kind::KeyUp, {}, k}); }

void InputState::BeginFrame() {
    // Down and up marks last one frame, while the position and what is held carry over.
    pointerDown_ = pointerUp_ = false;
    keysDown_.clear();
    for (const Raw& r : queued_) {
        switch (r.kind) {
            case Kind::Down:
                pointerPos_ = r.pos;
                pointerDown_ = true;
                pointerHeld_ = true;
                break;
            case Kind::Up:
                pointerPos_ = r.pos;
                // pointerDown_ is left alone, so a tap queued whole before one frame, down then
                // up, reads as down and up both true and held false.
                pointerUp_ = true;
                pointerHeld_ = false;
                break;
            case Kind::Move: pointerPos_ = r.pos; break;
            case Kind::KeyDown:
                // A repeated key-down for a key still held is ignored, so KeyDown is true only in
                // the frame of the first press.
                if (!KeyHeld(r.key)) {
                    keysDown_.push_back(r.key);
                    keysHeld_.push_back(r.key);
                }
                break;
            // keysDown_ keeps the key, so one pressed and released before the same frame still
            // answers KeyDown, though not KeyHeld.
            case Kind::KeyUp: std::erase(keysHeld_, r.key); break;
        }
    }
    queued_.clear();
}

bool InputState::KeyDown(KeyCode k) const { return std::find(keysDown_.begin(), keysDown_.end(), k) != keysDown_.end(); }
bool InputState::KeyHeld(KeyCode k) const { return std::find(keysHeld_.begin(), keysHeld_.end(), k) != keysHeld_.end(); }

namespace {
const InputState* Cur() {
    World* w = World::Current();
    return w ? &w->input() : nullptr;
}
}  // namespace

namespace Input {
// Each asks for the current world once: the game's components ask several times a frame.
bool GetMouseButtonDown(int button) {
    // Only button 0 maps to the pointer; another number gives false without asking for the world.
    const InputState* s = button == 0 ? Cur() : nullptr;
    return s && s->pointerDown();
}
bool GetMouseButtonUp(int button) {
    const InputState* s = button == 0 ? Cur() : nullptr;
    return s && s->pointerUp();
}
bool GetMouseButton(int button) {
    const InputState* s = button == 0 ? Cur() : nullptr;
    return s && s->pointerHeld();
}
Vector3 mousePosition() {
    if (!Cur()) return {};
    Vector2 p = Cur()->pointerPosition();
    return {p.x, p.y, 0};
}
bool GetKeyDown(KeyCode key) {
    const InputState* s = Cur();
    return s && s->KeyDown(key);
}
bool GetKey(KeyCode key) {
    const InputState* s = Cur();
    return s && s->KeyHeld(key);
}
// The cast drops any fraction of the size.
int screenWidth() { return Cur() ? static_cast<int>(Cur()->screenSize.x) : 1080; }
int screenHeight() { return Cur() ? static_cast<int>(Cur()->screenSize.y) : 1920; }
}  // namespace Input
