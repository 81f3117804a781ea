#include "platform/object/Object.h"

#include <atomic>

namespace {
// Engine-unique across every world of the process, so an instance number never names two objects.
std::atomic<int> g_nextInstanceId{0};
}

// The life token is made with the object (at load, for a scene's objects), not at the first
// reference: activating an object, which refers to it and its components, allocates nothing.
Object::Object()
    : instanceId_(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed) + 1), life_(std::make_shared<LifeToken>()) {}

Object::~Object() {
    BumpLifeEpoch();
    life_->alive = false;
}
