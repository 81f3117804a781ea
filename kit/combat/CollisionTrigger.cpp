/*
 * Contacts and trigger entries run through separate handlers, each with its own one-shot counter
 * that nothing here sets back, so spending the first contact leaves the first trigger entry still
 * to come.
 */
#include "kit/combat/CollisionTrigger.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

SALON_REGISTER(CollisionTrigger, Component) {
    t.Field("activeObj", &CollisionTrigger::activeObj);
    t.Field("disactiveObj", &CollisionTrigger::disactiveObj);
    t.Field("filterTags", &CollisionTrigger::filterTags);
    t.Field("OnFirstTriggerEnter", &CollisionTrigger::OnFirstTriggerEnter);
    t.Field("OnFirstCollisionEnter", &CollisionTrigger::OnFirstCollisionEnter);
}

void CollisionTrigger::OnCollisionEnter(const Collision& collision) {
    for (const Ref<GameObject>& go : activeObj)
        if (go) go->SetActive(true);
    for (const Ref<GameObject>& go : disactiveObj)
        if (go) go->SetActive(false);
    OnCollisionHappen.Invoke(collision);
    const std::string& tag = collision.gameObject ? collision.gameObject->tag : std::string();
    // The count is spent on a listed tag alone: touching "Wall" and then "Player" with only
    // "Player" listed fires on the second contact. An empty filterTags matches nothing.
    if (std::find(filterTags.begin(), filterTags.end(), tag) != filterTags.end() && collisionCount == 0) {
        collisionCount = 1;
        OnFirstCollisionEnter.Invoke();
    }
}

void CollisionTrigger::OnTriggerEnter(Collider* other) {
    OnColliderHappen.Invoke(other);
    Log::Info(other && other->gameObject() ? other->gameObject()->name : std::string());
    if (count == 0) {
        // Set before the listeners run, so an entry raised from inside one does not fire the list
        // again.
        count = 1;
        OnFirstTriggerEnter.Invoke();
    }
}
