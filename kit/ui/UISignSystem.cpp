/*
 * Makes marker objects on UI controls. The three public creators differ only in the configuration
 * field and log text they pass to Create, which picks the template and instantiates it under the
 * parent. The configuration is loaded once, in the constructor.
 */
#include "kit/ui/UISignSystem.h"

#include "platform/base/Log.h"
#include "platform/object/Reflect.h"
#include "platform/scene/Resources.h"

SALON_REGISTER(UISignSystemConfig, void) {
    t.Field("newSign", &UISignSystemConfig::newSign);
    t.Field("newSignStaticGreen", &UISignSystemConfig::newSignStaticGreen);
    t.Field("redPointSign", &UISignSystemConfig::redPointSign);
}

namespace {
constexpr const char* kConfigPath = "Data/UISignSystemConfig";
}

UISignSystem::UISignSystem(World& world) : world_(world) {
    config = Resources::Load<UISignSystemConfig>(kConfigPath);
    if (!config.Get()) Log::Error(std::string("sign markers: no configuration at ") + kConfigPath);
}

UISignSystem& UISignSystem::Instance() { return World::RequireOrThrowaway(typeid(UISignSystem)).Service<UISignSystem>(); }

// `configured` is a pointer to member, so the field is read only if the caller gave no template; a
// caller's template therefore works even when the configuration failed to load.
GameObject* UISignSystem::Create(Transform* parent, const GameObject* prefeb,
                                 Ref<GameObject> UISignSystemConfig::*configured, const char* what) {
    const GameObject* source = prefeb;
    if (!source && config.Get()) source = (config.Get()->*configured).Get();
    // Covers both a missing configuration and an empty field in it.
    if (!source) {
        Log::Error(std::string("sign markers: no template for the ") + what);
        return nullptr;
    }
    return world_.Instantiate(*source, parent);
}

GameObject* UISignSystem::CreateRedPointInUI(Transform* parent, const GameObject* prefeb) {
    return Create(parent, prefeb, &UISignSystemConfig::redPointSign, "red dot");
}
GameObject* UISignSystem::CreateNewInUI(Transform* parent, const GameObject* prefeb) {
    return Create(parent, prefeb, &UISignSystemConfig::newSign, "new-item sign");
}
GameObject* UISignSystem::CreateStaticNewImgInUI(Transform* parent, const GameObject* prefeb) {
    return Create(parent, prefeb, &UISignSystemConfig::newSignStaticGreen, "static green new-item image");
}
