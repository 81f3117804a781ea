#include "platform/physics/BulletReference.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Pool entries for a scene of `objects`: a few pairs and manifolds each, Bullet's default at least.
btDefaultCollisionConstructionInfo Sized(size_t objects) {
    btDefaultCollisionConstructionInfo info;
    const int entries = static_cast<int>(std::max<size_t>(4096, 6 * objects));
    info.m_defaultMaxPersistentManifoldPoolSize = entries;
    info.m_defaultMaxCollisionAlgorithmPoolSize = entries;
    return info;
}
}  // namespace

struct BulletReference::Impl {
    explicit Impl(size_t objects) : config(Sized(objects)) {}
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btBoxShape> floorShape, boxShape, triggerShape;
    std::unique_ptr<btCollisionObject> floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> triggers;
    // box-trigger pairs touching, in order, after the last step and the one before; entries
    // and exits are the differences, as a program calling back on them would find them
    using Touch = std::pair<const void*, const void*>;
    std::vector<Touch> touching, before;
    size_t entries = 0, exits = 0;

    ~Impl() {
        for (auto& b : bodies) dyn.removeRigidBody(b.get());
        for (auto& t : triggers) dyn.removeCollisionObject(t.get());
        dyn.removeCollisionObject(floor.get());
    }
};

BulletReference::BulletReference(Vector3 floorSize, const std::vector<Vector3>& boxes, Vector3 triggerSize,
                                 const std::vector<Vector3>& triggers)
    : impl_(std::make_unique<Impl>(1 + boxes.size() + triggers.size())) {
    Impl& m = *impl_;
    m.dyn.setGravity(btVector3(0, -9.81f, 0));
    m.dyn.setForceUpdateAllAabbs(false);
    m.floorShape = std::make_unique<btBoxShape>(btVector3(floorSize.x, floorSize.y, floorSize.z) * 0.5f);
    m.floor = std::make_unique<btCollisionObject>();
    m.floor->setCollisionShape(m.floorShape.get());
    m.floor->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    m.floor->forceActivationState(ISLAND_SLEEPING);
    m.floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -floorSize.y * 0.5f, 0)));
    m.dyn.addCollisionObject(m.floor.get());
    // the triggers before the boxes, as the layer puts static colliders into its simulation before
    // bodies: Bullet's order of objects decides the order of its pairs, so the two piles settle
    // alike to the bit only in the same order
    if (!triggers.empty())
        m.triggerShape = std::make_unique<btBoxShape>(btVector3(triggerSize.x, triggerSize.y, triggerSize.z) * 0.5f);
    for (Vector3 p : triggers) {
        auto t = std::make_unique<btCollisionObject>();
        t->setCollisionShape(m.triggerShape.get());
        t->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        t->forceActivationState(ISLAND_SLEEPING);
        t->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        m.dyn.addCollisionObject(t.get());
        m.triggers.push_back(std::move(t));
    }
    m.boxShape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    m.boxShape->calculateLocalInertia(1, inertia);
    for (Vector3 p : boxes) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, m.boxShape.get(), inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setSleepingThresholds(0.05f, 0.05f);
        body->setDamping(0, 1 - std::exp(-0.05f));
        // continuous collision as the layer sizes it for a unit box: past half its size in a step
        body->setCcdMotionThreshold(0.5f);
        body->setCcdSweptSphereRadius(0.45f);
        m.dyn.addRigidBody(body.get());
        m.bodies.push_back(std::move(body));
    }
}

BulletReference::~BulletReference() = default;

void BulletReference::Step(float seconds) {
    Impl& m = *impl_;
    m.dyn.stepSimulation(seconds, 0, seconds);
    if (m.triggers.empty()) return;
    std::swap(m.touching, m.before);
    m.touching.clear();
    for (int i = 0; i < m.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* mf = m.dispatcher.getManifoldByIndexInternal(i);
        const bool trigger = !mf->getBody0()->hasContactResponse() || !mf->getBody1()->hasContactResponse();
        if (!trigger) continue;
        for (int j = 0; j < mf->getNumContacts(); ++j)
            if (mf->getContactPoint(j).getDistance() <= 0.01f) {
                m.touching.push_back(std::minmax<const void*>(mf->getBody0(), mf->getBody1()));
                break;
            }
    }
    std::sort(m.touching.begin(), m.touching.end());
    size_t i = 0, j = 0;
    while (i < m.before.size() || j < m.touching.size()) {
        if (j == m.touching.size() || (i < m.before.size() && m.before[i] < m.touching[j])) {
            ++m.exits;
            ++i;
        } else if (i == m.before.size() || m.touching[j] < m.before[i]) {
            ++m.entries;
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
}

Vector3 BulletReference::Position(size_t i) const {
    const btVector3& p = impl_->bodies[i]->getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
}

size_t BulletReference::AwakeCount() const {
    size_t n = 0;
    for (auto& b : impl_->bodies) n += b->isActive();
    return n;
}

size_t BulletReference::TriggerPairs() const { return impl_->touching.size(); }
size_t BulletReference::TriggerEntries() const { return impl_->entries; }
