// Component: behaviour attached to a scene object. Hooks, in the words the game code uses:
//   Awake      creation: once, when first active in the hierarchy
//   OnEnable   each time it becomes active in the hierarchy (and is enabled)
//   Start      once, deferred to the frame's start phase, before its first Update
//   Update / LateUpdate   each frame while active and enabled
//   BeforeDraw  just before each picture of the world is drawn, for components that asked
//   OnDisable  each time it becomes inactive
//   OnApplicationQuit, OnDestroy (quit comes first)
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/Time.h"
#include "platform/object/TypeInfo.h"

class GameObject;
class Transform;
class Routine;
class World;
struct Collision;
class Collider;

class Component : public Object {
    SALON_TYPE(Component)
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;  // these three inline below: asked every frame by many steps
    World* world() const;

    // Behaviours switched off stay attached but get no per-frame steps or becoming-active hooks.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool IsStarted() const { return started_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    // Timed invocation of a registered operation by name, on scaled time. It survives the
    // deactivation of the object and is dropped when the object is destroyed.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float repeatRate);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // Timed routines stop when the object is deactivated or destroyed.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    // Hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A type that keeps these two as they are here is taken off the world's per-frame lists the
    // first time one runs (overrides never call them), so it costs nothing per frame after that.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    // What only the drawn picture shows (a swell, a fade): set just before the renderer draws the
    // world, for the components that asked for it (World::DrawHook), while active and enabled. A
    // world that is never drawn (headless) never runs it; the state the step leaves must not
    // depend on it.
    virtual void BeforeDraw() {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}
    // Physics, delivered after the fixed step (never during it) to every component of both objects:
    // a contact started, goes on, ended; a collider entered, stays in or left a trigger volume.
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledNotified_ = false;  // OnEnable ran without a matching OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    int updateIndex_ = -1;  // slots in the world's per-frame lists, -1 when not on one
    int lateIndex_ = -1;

public:
    // What the UI hit test takes this component for (canvas, group, graphic or neither), kept by it
    // on the component after its first look (0 until then): a component never changes its type.
    uint8_t hitKind = 0;
};

#include "platform/object/GameObject.h"

inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
inline World* Component::world() const { return gameObject_ ? gameObject_->world() : nullptr; }
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !IsDestroying();
}

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return gameObject_->GetComponentInChildren<T>(includeInactive); }
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
#include "platform/object/Transform.h"
