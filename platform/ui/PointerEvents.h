// Pointer events of the UI canvas: the record a handler receives and the small interfaces a
// component implements to receive press, release, enter, exit and click. The event system finds
// the topmost widget under the pointer and walks up from it to the first object with a handler.
#pragma once
#include "platform/math/Math.h"

class GameObject;

struct PointerEventData {
    Vector2 position;       // pixels, origin bottom-left
    Vector2 pressPosition;  // where the current press began
    Vector2 delta;          // movement since the last frame
    int button = 0;         // the primary pointer button
    int clickCount = 0;     // presses in a row within the double-click time
    double clickTime = 0;   // unscaled time of the last click
    bool eligibleForClick = false;
    GameObject* pointerCurrentRaycast = nullptr;  // topmost widget under the pointer now
    GameObject* rawPointerPress = nullptr;        // the widget the press landed on
    GameObject* pointerPress = nullptr;           // the object that took the press
    GameObject* pointerEnter = nullptr;           // the widget the pointer is over
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// Press and release over the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};

// The pointer left the object: it moved off it while pressed, or it was lifted.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};
