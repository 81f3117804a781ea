// Base of scene components of which the game wants one globally reachable object: each derived
// class T gets one static Instance, the object created last. Destroying that object does not
// register another; Instance then reads empty rather than pointing at a dead object.
//
// Instance belongs to the current world (WorldRef), so the roster of one run is never another's.
#pragma once
#include "kit/services/UniqueComponent.h"
#include "platform/object/Component.h"
#include "platform/object/WorldRef.h"

template <class T>
class SingletonMono : public Component {
public:
    static inline WorldRef<T> Instance;

    // Derived classes that override the creation hook call this first.
    void Awake() override {
        // the object created last is the one reached; a second one is named
        if (T* first = Instance.Get(); first && first != this) WarnSecondComponent(*this, *first, true);
        Instance = static_cast<T*>(this);
    }

protected:
    SingletonMono() = default;
};
