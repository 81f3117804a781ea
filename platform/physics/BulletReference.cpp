#include "platform/physics/BulletReference.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

struct BulletReference::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btBoxShape> floorShape, boxShape;
    std::unique_ptr<btCollisionObject> floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    ~Impl() {
        for (auto& b : bodies) dyn.removeRigidBody(b.get());
        dyn.removeCollisionObject(floor.get());
    }
};

BulletReference::BulletReference(Vector3 floorSize, const std::vector<Vector3>& boxes) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.dyn.setGravity(btVector3(0, -9.81f, 0));
    m.floorShape = std::make_unique<btBoxShape>(btVector3(floorSize.x, floorSize.y, floorSize.z) * 0.5f);
    m.floor = std::make_unique<btCollisionObject>();
    m.floor->setCollisionShape(m.floorShape.get());
    m.floor->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    m.floor->forceActivationState(ISLAND_SLEEPING);
    m.floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -floorSize.y * 0.5f, 0)));
    m.dyn.addCollisionObject(m.floor.get());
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

void BulletReference::Step(float seconds) { impl_->dyn.stepSimulation(seconds, 0, seconds); }

Vector3 BulletReference::Position(size_t i) const {
    const btVector3& p = impl_->bodies[i]->getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
}

size_t BulletReference::AwakeCount() const {
    size_t n = 0;
    for (auto& b : impl_->bodies) n += b->isActive();
    return n;
}
