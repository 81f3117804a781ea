// A reference held by the current world: a static field of this type reads and writes one Ref<T>
// per world (made on first use, dropped with the world), so a class-wide "instance" of one run is
// never seen by another run in the same process. It reads like the Ref it stands for.
#pragma once
#include "platform/object/Object.h"
#include "platform/object/WorldLocal.h"

template <class T>
class WorldRef {
public:
    T* Get() const { return Slot().Get(); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    WorldRef& operator=(T* object) {
        Slot() = Ref<T>(object);
        return *this;
    }
    WorldRef& operator=(const Ref<T>& ref) {
        Slot() = ref;
        return *this;
    }
    // Forgets the current world's object.
    void Reset() { Slot() = Ref<T>(); }

private:
    struct Holder {
        Ref<T> ref;
    };
    static Ref<T>& Slot() { return WorldLocal<Holder>([] { return new Holder(); }).ref; }
};
