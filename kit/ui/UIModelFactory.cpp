/*
 * Builds pictures of 3D models for screens and keeps what it built for reuse. CreateModelImage
 * first asks RigOf for a live rig; on a hit it only instantiates another image and points it at
 * that rig's camera texture. On a miss it places a new rig under CameraRoot, clones a texture for
 * camera and image to share, and hangs a copy of the model on the rig. The configuration is loaded
 * once, in the constructor, and checked on each request.
 */
#include "kit/ui/UIModelFactory.h"

#include "platform/base/Log.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/scene/Resources.h"
#include "platform/ui/RawImage.h"

SALON_REGISTER(UIModelFactoryConfig, void) {
    t.Field("rawImage", &UIModelFactoryConfig::rawImage);
    t.Field("modelCamera", &UIModelFactoryConfig::modelCamera);
    t.Field("renderTexture", &UIModelFactoryConfig::renderTexture);
}

namespace {
constexpr const char* kConfigPath = "Data/UIModelFactoryConfig";
}

UIModelFactory::UIModelFactory(World& world) : world_(world) {
    // A failed load is only logged here; CreateModelImage checks the configuration again and
    // returns null.
    config = Resources::Load<UIModelFactoryConfig>(kConfigPath);
    if (!config.Get()) Log::Error(std::string("model snapshots: no configuration at ") + kConfigPath);
}

UIModelFactory& UIModelFactory::Instance() { return World::RequireOrThrowaway(typeid(UIModelFactory)).Service<UIModelFactory>(); }

Transform* UIModelFactory::CameraRoot() {
    Transform* root = cameraRoot.Get();
    // A root already being destroyed counts as gone, so no new rig is hung under it.
    if (root && !root->IsDestroying() && !root->gameObject()->IsDestroying()) return root;
    GameObject* go = world_.CreateGameObject("CameraRoot");
    world_.DontDestroyOnLoad(go);
    go->transform()->SetPosition({1000, 1000, 1000});
    cameraRoot = go->transform();
    return go->transform();
}

GameObject* UIModelFactory::RigOf(const GameObject* model) const {
    // The key is the template's address, so two templates with equal content get separate rigs.
    auto it = modelDict.find(model);
    return it == modelDict.end() ? nullptr : it->second.Get();
}

GameObject* UIModelFactory::CreateModelImage(const GameObject* model, Transform* UIparent) {
    const UIModelFactoryConfig* cfg = config.Get();
    if (!cfg || !cfg->rawImage.Get() || !cfg->modelCamera.Get() || !cfg->renderTexture.Get()) {
        Log::Error(std::string("model snapshots: ") + kConfigPath + " is missing or lacks a template or render texture");
        return nullptr;
    }
    if (!model) {
        Log::Error("model snapshots: no model template given");
        return nullptr;
    }
    // a rig already built for this template: one more image of its picture
    if (GameObject* rig = RigOf(model)) {
        GameObject* image = world_.Instantiate(*cfg->rawImage.Get(), UIparent);
        Camera* cam = rig->GetComponent<Camera>();
        if (RawImage* raw = image->GetComponent<RawImage>(); raw && cam) raw->texture = cam->targetTexture.Get();
        return image;
    }
    // A rig destroyed by someone else counts as missing: it is built again (a fresh place in the row).
    GameObject* rig = world_.Instantiate(*cfg->modelCamera.Get(), CameraRoot());
    modelDict[model] = rig;
    Vector3 p = rig->transform()->localPosition();
    // currentCount is still the number of rigs built before this one, so with a distance of 5 the
    // third rig sits at the template's x + 10.
    rig->transform()->SetLocalPosition({p.x + distance * static_cast<float>(currentCount), p.y, p.z});
    GameObject* image = world_.Instantiate(*cfg->rawImage.Get(), UIparent);
    // Each rig needs its own texture, or images of different models would share one picture. The
    // unique_ptr keeps the texture's address fixed when the vector grows, so the raw pointers
    // taken from it stay valid.
    textures_.push_back(cfg->renderTexture->Clone());
    RenderTexture* texture = textures_.back().get();
    if (Camera* cam = rig->GetComponent<Camera>())
        cam->targetTexture = texture;
    else
        Log::Error("model snapshots: the rig template " + cfg->modelCamera->name + " has no camera on its root");
    if (RawImage* raw = image->GetComponent<RawImage>())
        raw->texture = texture;
    else
        Log::Error("model snapshots: the image template " + cfg->rawImage->name + " has no raw image on its root");
    Transform* anchor = rig->transform()->childCount() > 0 ? rig->transform()->GetChild(0) : rig->transform();
    GameObject* copy = world_.Instantiate(*model, anchor);
    // the copy and its active parts only: inactive parts keep their layer
    copy->Walk([](GameObject* go) { go->layer = cameraLayer; }, false);
    // Replaces the template's own scale and position so that the model sits on the anchor; its
    // rotation is not touched.
    copy->transform()->SetLocalScale({1, 1, 1});
    copy->transform()->SetLocalPosition({0, 0, 0});
    ++currentCount;
    return image;
}
