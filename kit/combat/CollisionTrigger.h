// Turns the contacts and trigger entries of its object into level events. On every contact start
// it switches two lists of scene objects on and off and tells its listeners; the first contact with
// an object of one of `filterTags`, and the first trigger entry of anything, each fire an event list
// once in the component's life.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "platform/object/Component.h"
#include "platform/object/EventList.h"
#include "platform/object/Object.h"

class Collider;
struct Collision;

class CollisionTrigger : public Component {
    SALON_TYPE(CollisionTrigger)
public:
    // Listener types: a contact that began, a collider that entered.
    using CollisionTriggerEvent = std::function<void(const Collision& collision)>;
    using ColliderTriggerEvent = std::function<void(Collider* collider)>;

    std::vector<Ref<GameObject>> activeObj;     // activated on every contact
    std::vector<Ref<GameObject>> disactiveObj;  // deactivated on every contact (after activeObj)
    std::vector<std::string> filterTags;        // tags that count for the first-contact event
    EventList OnFirstTriggerEnter;
    EventList OnFirstCollisionEnter;
    Event<const Collision&> OnCollisionHappen;
    Event<Collider*> OnColliderHappen;

    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider* other) override;

private:
    int collisionCount = 0;  // 1 once OnFirstCollisionEnter has fired
    int count = 0;           // 1 once OnFirstTriggerEnter has fired
};
