// One object of a kind for each world: made on first use while that world is current and destroyed
// with it, so two worlds in one process never see each other's scene stack, tables, resources or
// registrations. Code running with no world at all shares one object that lives for the process.
//
//   SceneManager& SceneManager::Instance() { return WorldLocal<SceneManager>([] { return new SceneManager(); }); }
//
// `make` runs inside the caller, so a private constructor is fine.
#pragma once
#include <memory>

#include "platform/object/World.h"

template <class T>
struct WorldLocalSlot final : WorldService {
    explicit WorldLocalSlot(World&) {}
    std::unique_ptr<T> value;
};

template <class T, class Make>
T& WorldLocal(Make&& make) {
    if (World* w = World::Current()) {
        auto& slot = w->Service<WorldLocalSlot<T>>();
        if (!slot.value) slot.value.reset(make());
        return *slot.value;
    }
    static T* outside = make();  // never destroyed: it may be reached while statics are torn down
    return *outside;
}

// The current world's object of a kind if one was made, else null; never makes one (for code that
// runs while a world is torn down).
template <class T>
T* WorldLocalIfMade() {
    World* w = World::Current();
    if (!w) return nullptr;
    auto* slot = w->FindService<WorldLocalSlot<T>>();
    return slot ? slot->value.get() : nullptr;
}
