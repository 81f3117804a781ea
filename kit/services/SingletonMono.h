// Base of scene components of which the game wants one globally reachable object: each derived
// class T gets one static Instance, the object created last. Destroying that object does not
// register another; Instance then reads empty rather than pointing at a dead object.
//
// Instance belongs to the current world (WorldRef over the LastWins lifetime of WorldOne), so the
// roster of one run is never another's.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/WorldRef.h"

template <class T>
class SingletonMono : public Component {
public:
    static inline WorldRef<T> Instance;

    // Derived classes that override the creation hook call this first.
    void Awake() override { WorldOne<T, Lifetime::LastWins>::Register(*world(), static_cast<T*>(this)); }

protected:
    SingletonMono() = default;
};
