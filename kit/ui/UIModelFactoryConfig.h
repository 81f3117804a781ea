// The model-snapshot configuration asset, "Data/UIModelFactoryConfig": the raw image template that
// shows a snapshot, the camera rig template (a camera on its root, the model's anchor as its first
// child) and the render texture every rig copies.
#pragma once
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"
#include "platform/scene/RenderTexture.h"

class UIModelFactoryConfig : public Object {
    SALON_TYPE(UIModelFactoryConfig)
public:
    Ref<GameObject> rawImage;
    Ref<GameObject> modelCamera;
    Ref<RenderTexture> renderTexture;
};
