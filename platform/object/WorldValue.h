// A value held by the current world: a static field of this type reads and writes one T per world
// (made on first use, dropped with the world), so a class-wide flag of one run is never seen by
// another run in the same process. It reads and assigns like the T it stands for. `Tag` tells two
// such fields apart (the class that holds the field, when it holds one). With no world current a
// read gives T() and a write is lost, after the error of World::Require.
#pragma once
#include "platform/object/WorldOne.h"

template <class T, class Tag>
class WorldValue {
public:
    operator T() const { return Slot(); }
    WorldValue& operator=(const T& value) {
        Slot() = value;
        return *this;
    }

private:
    struct Holder {
        T value{};
    };
    static T& Slot() { return WorldOne<Holder, Lifetime::OnFirstUse>::Made([] { return new Holder(); }).value; }
};
