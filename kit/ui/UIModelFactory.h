// Model snapshots: shows a 3D model inside a screen. For each model template it builds, once, a
// camera rig far from the playing field (under "CameraRoot" at (1000, 1000, 1000), rigs 5 units
// apart), renders the model on layer 31 into the rig's own render texture, and hands out raw images
// showing that texture; later requests for the same template reuse the rig. One per run.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "kit/ui/UIModelFactoryConfig.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/object/World.h"
#include "platform/scene/RenderTexture.h"

class Transform;

class UIModelFactory : public WorldService {
public:
    explicit UIModelFactory(World& world);

    // The current run's factory; the first read loads "Data/UIModelFactoryConfig".
    static UIModelFactory& Instance();

    static constexpr int cameraLayer = 31;

    // The parent of every rig, made again when it is gone; it survives scene loads.
    Transform* CameraRoot();
    // A new raw image under `UIparent` showing `model`; null (with a log line) without a
    // configuration or a model.
    GameObject* CreateModelImage(const GameObject* model, Transform* UIparent);

    int rigCount() const { return currentCount; }
    // The rig built for `model`, or null.
    GameObject* RigOf(const GameObject* model) const;

private:
    World& world_;
    Ref<UIModelFactoryConfig> config;
    Ref<Transform> cameraRoot;
    int currentCount = 0;
    float distance = 5;
    std::unordered_map<const GameObject*, Ref<GameObject>> modelDict;
    std::vector<std::unique_ptr<RenderTexture>> textures_;  // one per rig, for the run
};
