// A group of pieces that breaks apart: its direct children jump to random points below it, take
// colliders and bodies so physics carries them on, take a colour, or set off a particle effect in
// the colour of a bound mesh. A one-shot: nothing is restored. Content events call its operations.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/render/Renderer.h"

class ExplosionRoot : public Component {
    SALON_TYPE(ExplosionRoot)
public:
    Ref<MeshRenderer> bindMesh;
    Ref<GameObject> explosionEfk;

    Transform* Trans();
    // The direct children, gathered on the first read that finds some; later children never join.
    const std::vector<Transform*>& Children();

    void MakeExplosion();
    void MakeExplosionRigidbody();
    void SetColor(Color color);
    void ParticleExplosion();
    void ParticleExplosionKeepColor();

private:
    Transform* m_trans = nullptr;
    std::vector<Transform*> childs;
    const float DropY = -10.f;       // how far below the root the pieces land
    const float BaseDuration = 3.f;  // seconds of a piece's jump
};
