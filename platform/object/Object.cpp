#include "platform/object/Object.h"

#include <atomic>

namespace {
// Engine-unique across every world of the process, so an instance number never names two objects.
std::atomic<int> g_nextInstanceId{0};
}

Object::Object() : instanceId_(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed) + 1) {}

Object::~Object() {
    BumpLifeEpoch();
    if (life_) life_->alive = false;
}

const std::shared_ptr<LifeToken>& Object::Life() const {
    if (!life_) life_ = std::make_shared<LifeToken>();
    return life_;
}
