// Sign markers: puts a red dot, a new-item sign or a static green new-item image on a control,
// from the templates of "Data/UISignSystemConfig" or from a template the caller gives. One per run.
#pragma once
#include "kit/ui/UISignSystemConfig.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/object/World.h"

class Transform;

class UISignSystem : public WorldService {
public:
    explicit UISignSystem(World& world);

    // The current run's sign system; the first read loads "Data/UISignSystemConfig".
    static UISignSystem& Instance();

    // Each makes the marker under `parent` from `prefeb`, or from the configured template when
    // `prefeb` is null; null (with a log line) when there is no template to make it from.
    GameObject* CreateRedPointInUI(Transform* parent, const GameObject* prefeb = nullptr);
    GameObject* CreateNewInUI(Transform* parent, const GameObject* prefeb = nullptr);
    GameObject* CreateStaticNewImgInUI(Transform* parent, const GameObject* prefeb = nullptr);

private:
    GameObject* Create(Transform* parent, const GameObject* prefeb, Ref<GameObject> UISignSystemConfig::*configured,
                       const char* what);
    World& world_;
    Ref<UISignSystemConfig> config;
};
