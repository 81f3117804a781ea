// The one object of a kind that a world has, in the three lifetimes of the game's managers:
//   FirstWins   registered at creation: the first live one of its world stays the one, later ones
//               are not registered (GameManager, VibratorManager, GuideManager, BlockManager,
//               BulletPool, the screens through BasePanel<T>, the data-item registry)
//   LastWins    registered at creation: each new one replaces the one before (SingletonMono<T>)
//   OnFirstUse  a plain object made the first time its world asks for it and destroyed with the
//               world (PanelManager, SceneManager, EventManager, CSVLoader, ...)
// The slot is a service of the world, so two worlds never see each other's one and a destroyed
// world takes its ones with it. The names the game calls (T::Instance(), SingletonMono<T>::Instance)
// are a line or two over this. Asking with no world current is an error (World::Require).
#pragma once
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/SecondOne.h"
#include "platform/object/World.h"

enum class Lifetime { FirstWins, LastWins, OnFirstUse };

// A reference to a registered object that reads null once the object is gone: Ref<T> for engine
// objects, and for a plain class the life token it hands out (`Life()`), as Object does.
template <class T>
class PlainRef {
public:
    PlainRef() = default;
    PlainRef(T* p) : ptr_(p), life_(p ? p->Life() : nullptr) {}
    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* Raw() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};
template <class T>
using OneRef = std::conditional_t<std::is_base_of_v<Object, T>, Ref<T>, PlainRef<T>>;

template <class T>
struct WorldOneSlot final : WorldService {
    explicit WorldOneSlot(World&) {}
    OneRef<T> object;          // the registered one (FirstWins, LastWins)
    std::unique_ptr<T> made;   // the one made on first use (OnFirstUse)
    bool released = false;     // a registered one of the kind was destroyed (the façades decide what that means)
};

namespace WorldOneDetail {
// What answers a kind made on first use when no world is current: a new object each time, kept
// until the thread ends so the caller's reference stays valid, never seen by anyone else.
template <class T>
T& Throwaway(T* made) {
    thread_local std::vector<std::unique_ptr<T>> kept;
    kept.emplace_back(made);
    return *made;
}
}  // namespace WorldOneDetail

template <class T, Lifetime L>
class WorldOne {
public:
    using Slot = WorldOneSlot<T>;

    static Slot& Of(World& world) { return world.Service<Slot>(); }
    // The current world's slot; null, with the error of World::Require, when no world is current.
    static Slot* Current() {
        World* w = World::Require(typeid(T));
        return w ? &Of(*w) : nullptr;
    }

    // Registers `obj` as its world's one: FirstWins only when no live one is registered (true when
    // it became the one), LastWins always.
    static bool Register(World& world, T* obj) {
        static_assert(L != Lifetime::OnFirstUse, "a kind made on first use is never registered");
        Slot& s = Of(world);
        // a second live engine object of the kind is named (the rule below stays as it is)
        if constexpr (std::is_base_of_v<Object, T>) {
            if (T* first = s.object.Get(); first && first != obj) WarnSecondOne(*obj, *first, L == Lifetime::LastWins);
        }
        if constexpr (L == Lifetime::FirstWins) {
            if (s.object.Get()) return false;
        }
        s.object = OneRef<T>(obj);
        return true;
    }

    // The current world's registered one, or null (none registered, gone, or no world).
    static T* Get() {
        static_assert(L != Lifetime::OnFirstUse, "a kind made on first use is reached with Made");
        Slot* s = Current();
        return s ? s->object.Get() : nullptr;
    }
    static T* GetIn(World& world) { return Of(world).object.Get(); }

    // The current world's one, made by `make` (a pointer to a new T) the first time it is asked for.
    template <class Make>
    static T& Made(Make&& make) {
        static_assert(L == Lifetime::OnFirstUse, "only a kind made on first use is made here");
        Slot* s = Current();
        if (!s) return WorldOneDetail::Throwaway<T>(make());
        if (!s->made) s->made.reset(make());
        return *s->made;
    }
    // The current world's one, made on first use; null when no world is current, without an error
    // (for a cache that a plain function keeps when it runs in a world).
    template <class Make>
    static T* InCurrent(Make&& make) {
        World* w = World::Current();
        if (!w) return nullptr;
        Slot& s = Of(*w);
        if (!s.made) s.made.reset(make());
        return s.made.get();
    }
    // The current world's one if it was made, else null; never makes one (for code that runs while
    // a world is torn down, or with none).
    static T* IfMade() {
        World* w = World::Current();
        Slot* s = w ? w->FindService<Slot>() : nullptr;
        return s ? s->made.get() : nullptr;
    }
};
