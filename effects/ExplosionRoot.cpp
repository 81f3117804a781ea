/*
 * Breaks a group of pieces apart by jump tweens or by physics, tints the pieces, or shows a
 * particle effect. The jump, physics and tint operations walk the child list that Children gathers
 * and keeps, and the first two activate the object before touching the pieces. The particle
 * operations leave the pieces alone and work on the bound effect object.
 */
#include "effects/ExplosionRoot.h"

#include <cmath>

#include "platform/object/Random.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenShortcuts.h"

SALON_REGISTER(ExplosionRoot, Component) {
    t.Field("bindMesh", &ExplosionRoot::bindMesh);
    t.Field("explosionEfk", &ExplosionRoot::explosionEfk);
    t.Method("MakeExplosion", &ExplosionRoot::MakeExplosion);
    t.Method("MakeExplosionRigidbody", &ExplosionRoot::MakeExplosionRigidbody);
    t.Method("ParticleExplosion", &ExplosionRoot::ParticleExplosion);
    t.Method("ParticleExplosionKeepColor", &ExplosionRoot::ParticleExplosionKeepColor);
}

namespace {
// A point inside the unit disc, evenly spread: two draws, the angle first.
Vector2 InsideUnitCircle() {
    float angle = Random::Range(0.f, 2.f * Mathf::PI);
    // The area within a radius grows with its square, so the root keeps the points from crowding
    // the centre: a draw of 0.25 gives radius 0.5, and a quarter of the disc lies inside that.
    float radius = std::sqrt(Random::Range(0.f, 1.f));
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}
}  // namespace

Transform* ExplosionRoot::Trans() {
    if (!m_trans) m_trans = transform();
    return m_trans;
}

const std::vector<Transform*>& ExplosionRoot::Children() {
    if (childs.empty() && Trans()->childCount() > 0)
        for (int i = 0; i < Trans()->childCount(); ++i) childs.push_back(Trans()->GetChild(i));
    return childs;
}

void ExplosionRoot::MakeExplosion() {
    gameObject()->SetActive(true);
    Vector3 p = Trans()->position();
    for (Transform* child : Children()) {
        Vector2 c = InsideUnitCircle();
        float r = Random::Range(1.f, 2.f);
        float j = Random::Range(2.f, 5.f);
        // The disc's second coordinate becomes depth, so the pieces scatter horizontally. With the
        // root at (0, 5, 0), c = (0.5, 0) and r = 2, a piece lands at (1, -5, 0).
        TweenJump(child, {p.x + c.x * r, p.y + DropY, p.z + c.y * r}, j, 1, BaseDuration, false);
    }
}

void ExplosionRoot::MakeExplosionRigidbody() {
    gameObject()->SetActive(true);
    for (Transform* child : Children()) {
        GameObject* go = child->gameObject();
        go->AddComponent<BoxCollider>();
        // A piece that already has a body keeps it, along with its settings.
        if (!go->GetComponent<Rigidbody>()) go->AddComponent<Rigidbody>();
    }
}

void ExplosionRoot::SetColor(Color color) {
    for (Transform* child : Children())
        if (auto* r = child->gameObject()->GetComponent<MeshRenderer>())
            if (Material* m = r->material()) m->SetColor(color);
}

void ExplosionRoot::ParticleExplosion() {
    GameObject* efk = explosionEfk.Get();
    if (!efk) return;
    // The material is handed over before the effect is activated, so it is in place when the
    // effect appears. With no bound mesh the effect shows in its own material.
    if (MeshRenderer* mesh = bindMesh.Get())
    {
        std::vector<ParticleSystem*> systems;
        efk->GetComponents<ParticleSystem>(systems);
        for (ParticleSystem* ps : systems) ps->material = mesh->material();
    }
    efk->SetActive(true);
}

void ExplosionRoot::ParticleExplosionKeepColor() {
    if (GameObject* efk = explosionEfk.Get()) efk->SetActive(true);
}
