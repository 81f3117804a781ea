// Object: the base of everything that can be destroyed (scene objects, components, assets), and
// Ref<T>, a reference to one that reads as empty once the object is destroyed.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/base/LifeToken.h"

struct TypeInfo;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    // Engine-unique, never reused within a run.
    int GetInstanceID() const { return instanceId_; }
    // The registered type (components, assets and plain structs registered with fields).
    virtual const TypeInfo* Type() const { return nullptr; }

    // True once Destroy was called on it (it is gone at the end of the frame).
    bool IsDestroying() const { return destroying_; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

    // Changes whenever any object is marked for destruction or dies: code watching many objects
    // need not look at them again while it stands still.
    static unsigned long long LifeEpoch() { return lifeEpoch_.load(std::memory_order_relaxed); }

private:
    static void BumpLifeEpoch() { lifeEpoch_.fetch_add(1, std::memory_order_relaxed); }
    // Process-wide: worlds on other threads bump it too (a needless look for the watchers, no more).
    static inline std::atomic<unsigned long long> lifeEpoch_{0};
    friend class World;
    int instanceId_;
    bool destroying_ = false;
    std::shared_ptr<LifeToken> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? static_cast<const Object*>(p)->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    operator T*() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // The pointer as it was set, alive or not: for identity only, never dereference.
    T* Raw() const { return ptr_; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) { return a.Get() == b.Get(); }
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) { return a.Get() == nullptr; }
template <class T, class U>
bool operator==(const Ref<T>& a, const U* b) { return a.Get() == b; }

// Whether a reference to an object is live: a null pointer or a destroyed object is not.
inline bool IsAlive(const Object* o) { return o != nullptr && !o->IsDestroying(); }
