// A reference held by the current world: a static field of this type reads and writes one Ref<T>
// per world (the slot of WorldOne<T>, dropped with the world), so a class-wide "instance" of one run
// is never seen by another run in the same process. It reads like the Ref it stands for. Reading
// or writing it with no world current is an error (World::Require); a read then gives null.
#pragma once
#include "platform/object/Object.h"
#include "platform/object/WorldOne.h"

template <class T>
class WorldRef {
    using One = WorldOne<T, Lifetime::LastWins>;

public:
    T* Get() const {
        auto* s = One::Current();
        return s ? s->object.Get() : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    WorldRef& operator=(T* object) {
        if (auto* s = One::Current()) s->object = Ref<T>(object);
        return *this;
    }
    WorldRef& operator=(const Ref<T>& ref) {
        if (auto* s = One::Current()) s->object = ref;
        return *this;
    }
    // Forgets the current world's object.
    void Reset() {
        if (auto* s = One::Current()) s->object = Ref<T>();
    }
};
