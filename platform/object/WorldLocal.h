// One object of a kind for each world, made on first use while that world is current and destroyed
// with it (the OnFirstUse lifetime of WorldOne), so two worlds in one process never see each
// other's scene stack, tables, resources or registrations. There is no object for the process:
// asking with no world current is an error (World::Require).
//
//   SceneManager& SceneManager::Instance() { return WorldLocal<SceneManager>([] { return new SceneManager(); }); }
//
// `make` runs inside the caller, so a private constructor is fine.
#pragma once
#include "platform/object/WorldOne.h"

template <class T, class Make>
T& WorldLocal(Make&& make) {
    return WorldOne<T, Lifetime::OnFirstUse>::Made(make);
}

// The current world's object of a kind if one was made, else null; never makes one (for code that
// runs while a world is torn down).
template <class T>
T* WorldLocalIfMade() {
    return WorldOne<T, Lifetime::OnFirstUse>::IfMade();
}
