/*
 * Passes a component's requests about itself, such as timed calls, routines and leaving the
 * per-frame lists, on to the world of its object. Without a world, as in a template, those
 * requests do nothing and IsInvoking answers false. The tag functions read through gameObject_
 * directly, so they need a component that is already attached.
 */
#include "platform/object/Component.h"

#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

SALON_REGISTER(Component, void) {
    t.Property<bool>(
        "enabled", [](const Component& c) { return c.enabled(); }, [](Component& c, bool v) { c.SetEnabled(v); });
}

Component::Component() = default;
Component::~Component() = default;

const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

void Component::Update() {
    if (World* w = world()) w->DropFromFrameList(this, World::FrameHook::Update);
}
void Component::LateUpdate() {
    if (World* w = world()) w->DropFromFrameList(this, World::FrameHook::LateUpdate);
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    World* w = world();
    // The flag is stored before this test, so a switch made while the object is inactive is kept,
    // though the world is not told of it.
    if (!w || !gameObject_->activeInHierarchy() || IsDestroying()) return;
    if (on) {
        w->EnableComponent(this);
    } else if (enabledNotified_) {
        // Reached only if OnEnable ran without its OnDisable yet, which keeps the two hooks
        // paired.
        w->DisableComponent(this);
    }
}

void Component::Invoke(std::string_view method, float delay) {
    if (World* w = world()) w->Invoke(this, method, delay);
}
void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
    if (World* w = world()) w->Invoke(this, method, delay, repeatRate);
}
void Component::CancelInvoke(std::string_view method) {
    if (World* w = world()) w->CancelInvoke(this, method);
}
void Component::CancelInvoke() {
    if (World* w = world()) w->CancelInvoke(this, "");
}
bool Component::IsInvoking(std::string_view method) const {
    World* w = world();
    return w && w->IsInvoking(this, method);
}
void Component::StartCoroutine(Routine routine) {
    if (World* w = world()) w->StartRoutine(this, std::move(routine));
}
void Component::StopAllCoroutines() {
    if (World* w = world()) w->StopRoutines(this);
}
