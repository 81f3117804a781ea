// Gives a rendered object a material of its own and plays short colour animations on it: a list of
// colours, each reached over its own duration, the whole repeated `loop` times. The kit's hit
// flash. Animations come from the game configuration's shared list (entry 0 is the default); with
// no game registered the component plays its built-in blink, white to clear ten times in 5 s.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "effects/GameConfig.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"
#include "platform/tween/Sequence.h"

class MaterialAnimation : public Component {
    SALON_TYPE(MaterialAnimation)
public:
    Ref<Material> matPrefeb;  // copied for this object; the shared "Alpha" material when none
    Ref<Renderer> targetRdr;  // the renderer on this object when none
    int matId = -1;           // the slot the copy takes; -1 appends it after the renderer's own
    bool playOnStart = false;
    bool collisionTrigger = false;  // play on the first collision of the object's CollisionTrigger
    bool triggerTrigger = false;    // play on its first trigger entry
    bool doneHide = false;          // deactivate the object when the default animation completes

    // The shared transparent material of the current world: made on first read on the alpha
    // shader of the project settings, named "Alpha", "_RenderingMode" 2 and "_ZWrite" 0.
    static Material* AlphaMat();

    void Awake() override { InitData(); }
    void Start() override;

    void InitData();
    void PlayDefaultAnimation(bool isKill = false);
    void PlayAnimationByString(const std::string& name);
    Sequence PlayAnimationData(const AnimationData& data);
    void SetColor(Color color);
    void CollisionTrigger();
    void LogMaterialInfo();

    // The animations played: the game configuration's own list (the same object for every
    // material animation), else this component's built-in one.
    std::vector<AnimationData>& dataList();
    Material* targetMaterial() const { return targetMat.Get(); }
    Sequence currentSequence() const { return curSeq; }

private:
    std::vector<AnimationData> ownDataList;
    Ref<GameConfig> sharedConfig;
    Ref<Material> targetMat;
    std::unique_ptr<Material> ownedMat;
    Sequence curSeq;
};
