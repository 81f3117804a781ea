#include "platform/object/Object.h"

namespace {
int g_nextInstanceId = 0;
}

Object::Object() : instanceId_(++g_nextInstanceId) {}

Object::~Object() {
    ++lifeEpoch_;
    if (life_) life_->alive = false;
}

const std::shared_ptr<LifeToken>& Object::Life() const {
    if (!life_) life_ = std::make_shared<LifeToken>();
    return life_;
}
