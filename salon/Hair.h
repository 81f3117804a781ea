// One hair strand of a guest. Ordinary strands grow along their model's local Y axis; the messy
// strand grows uniformly in all three axes.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class GameObject;
class Material;
class ParticleSystem;

class Hair : public Component {
    SALON_TYPE(Hair)
public:
    bool _isMessyHair = false;
    Ref<GameObject> _hairModel;  // its local scale shows the strand's length
    float _initHairLength = 1;   // length at first activation and right after every cut
    float _hairLength = 1;       // length at the end of a growth cycle
    std::vector<Ref<ParticleSystem>> _CutEffectList;
    Ref<Material> colorMat;  // template of the strand's material
    Color hairColor = Color::White();
    std::vector<Ref<GameObject>> HairModelChildeList;  // visible parts, each with a renderer

    // Own copy of the material in the strand's colour on every visible part, then the initial length.
    void Start() override;
    void PlayCutEffect();
    // Makes at load, for a strand not shown yet, what its first showing and first cut would: its
    // own material, its cut effects' particle buffers and tinted materials. They then allocate
    // nothing; what they do stays the same.
    void Prepare();
    // Each cut effect's renderer gets its own material in the strand's colour.
    void TintCutEffects();

    // Sets the model to the initial length (messy: all axes; ordinary: Y only, X and Z as they are).
    void ApplyInitialLength();
    // The material this strand made for its parts; null before it was prepared or first shown.
    Material* OwnMaterial() const { return ownMaterial_.get(); }

private:
    std::unique_ptr<Material> ownMaterial_;
};
