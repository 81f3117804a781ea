#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>

#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Time.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/bullet/LayerBroadphase.h"
#include "platform/physics/bullet/PoolDispatcher.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SlotPool.h"
#include "platform/render/DebugLines.h"

namespace {
btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion Quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Contact points nearer than this (metres, negative when overlapping) count as touching: Bullet keeps
// points a little apart in its manifolds, and a resting box hovers around zero.
constexpr float kTouch = 0.01f;
// The longest ray a query casts when asked for an endless one.
constexpr float kLongestRay = 1e4f;
// Kept in Bullet's user index to tell which record type the untyped user pointer holds. BodyOf and
// ColliderOf must check it before they cast.
constexpr int kTagBody = 1, kTagCollider = 2;

// The step's passes go over the records in order, and the records lie side by side, but what each
// reads of its component, object and transform lies scattered between the scene's other objects:
// a pass asks the memory for those of the record `kAhead` places on while it works on this one.
constexpr size_t kAhead = 8;
inline void Ask(const void* p) { __builtin_prefetch(p); }

// Whether an object or one of its parents was handed to Destroy.
bool Leaving(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->ParentObject())
        if (g->IsDestroying()) return true;
    return false;
}

// What a collider's Bullet shape is made from; a change rebuilds the shape.
struct ShapeKey {
    Collider::Shape kind = Collider::Shape::Box;
    Vector3 dims;
    Vector3 scale;
    bool trigger = false;
    // Compared exactly, so a scale that is being animated rebuilds the shape on each step in which
    // it differs.
    bool operator==(const ShapeKey&) const = default;
};

// Shapes by what they are made from (not whether they are triggers), in an order of the bits
// (total even for sizes that are not numbers).
struct ShapeOrder {
    static std::array<uint32_t, 7> Bits(const ShapeKey& k) {
        auto b = [](float f) {
            uint32_t u;
            std::memcpy(&u, &f, sizeof u);  // the web toolchain's library has no std::bit_cast
            return u;
        };
        return {static_cast<uint32_t>(k.kind), b(k.dims.x), b(k.dims.y), b(k.dims.z), b(k.scale.x), b(k.scale.y), b(k.scale.z)};
    }
    bool operator()(const ShapeKey& a, const ShapeKey& b) const { return Bits(a) < Bits(b); }
};
}  // namespace

struct BodyRec;

// The records keep first what every step reads (one or two cache lines a collider or body in big
// piles), then what only changes, queries or moved colliders read.
struct ColliderRec {
    Collider* c = nullptr;
    GameObject* go = nullptr;  // the collider's object and its transform (a component keeps both)
    Transform* t = nullptr;
    BodyRec* body = nullptr;  // the body it moves with; null when static
    bool alive = true;
    bool ownInWorld = false;
    // a static collider at the root that stands still where it was sampled (below: the local pose
    // and centre it stands at, to pass it over until its transform changes)
    bool still = false;
    bool sampled = false;
    bool listens = false;  // whether a hook could reach a component of its side, as found in
    long listenNo = -1;    // delivery number `listenNo`
    int layer = 0;
    ShapeKey key;
    Vector3 relPos;  // pose of the shape's centre in the body's frame (colliders on bodies)
    Quaternion relRot;
    std::shared_ptr<btCollisionShape> shape;  // shared with the colliders made alike
    std::unique_ptr<btCollisionObject> own;  // static colliders and triggers have an object of their own
    Vector3 stillPos, stillScale, stillCenter;
    Quaternion stillRot;
    Ref<Collider> ref;  // reads empty once the component is gone: a record that left may outlive it
    Ref<GameObject> leftBodyObject;  // after leaving: the body's object, when it sat on a parent
    long order = 0;  // registration number: earlier colliders come first where queries meet a tie
    // static colliders of their own: the pose sampled at the previous and at this frame's advance
    btTransform fromPose, toPose;
    bool solidChild() const { return body && !key.trigger; }
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    GameObject* go = nullptr;  // the body's object and its transform
    Transform* t = nullptr;
    SlotPool<btRigidBody>::Owned body;
    std::vector<ColliderRec*> children;  // solid colliders, in compound order
    bool alive = true;
    bool shapeDirty = true;
    bool inWorld = false;   // built for the simulation (after its shape changed: rebuilt)
    bool inBullet = false;  // in Bullet's world: not a body moved by its transform with only triggers
    // what was last applied to Bullet
    bool kinematic = false, follow = false, gravity = true;
    bool placed = false;
    float mass = 1;
    float drag = -1, angularDrag = -1;
    int layer = 0;
    float ccdThreshold = -2, ccdRadius = -2;  // the body's continuous-collision fields last applied
    // the local pose written back after the last step: anything else means the transform was moved
    Vector3 writtenPos;
    Quaternion writtenRot;
    Vector3 preVelocity;  // before the step, for the contact's relative velocity
    std::vector<ColliderRec*> building;  // the solid colliders while the body is rebuilt
    btCompoundShape compound{false};
    btEmptyShape empty;
    // kinematic and following bodies: the pose sampled at the previous and at this frame's advance
    btTransform fromPose, toPose;
    bool simulated() const { return !kinematic && !follow; }  // physics moves it
    bool reportsDynamic() const { return !kinematic; }        // contacts as a dynamic body's
};

namespace {
BodyRec* BodyOf(const btCollisionObject* o) {
    return o->getUserIndex() == kTagBody ? static_cast<BodyRec*>(o->getUserPointer()) : nullptr;
}
ColliderRec* ColliderOf(const btCollisionObject* o) {
    return o->getUserIndex() == kTagCollider ? static_cast<ColliderRec*>(o->getUserPointer()) : nullptr;
}
}  // namespace

struct PhysicsWorld::Impl {
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        // Bullet asks this when two bounding boxes begin to overlap, not on each step. A change of
        // layer or rule therefore needs the object added again or its proxy refreshed before it
        // shows.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->Wanted(static_cast<btCollisionObject*>(p0->m_clientObject),
                                static_cast<btCollisionObject*>(p1->m_clientObject));
        }
    };
    // A pair is the two colliders' records and its kind: a contact and a trigger pair of the same
    // two colliders are two pairs, and so are the pairs before and after a collider left and came
    // back. Pairs are ordered by the two instance numbers (`key`: the lower in the high half).
    struct Pair {
        uint64_t key = 0;
        ColliderRec* a = nullptr;  // the lower instance number
        ColliderRec* b = nullptr;
        const btPersistentManifold* m = nullptr;
        bool trigger = false;
        bool started = true;  // its enter was delivered (or is under way)
        bool Identical(const Pair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
    };
    enum class Kind { Enter, Stay, Exit };
    // What a manifold's two objects make, found once for the manifold while the registrations stand
    // (`born` tells the manifold from one made later in its place, `stamp` the registrations'
    // state): a manifold of one collider on each side is one pair, touching or not.
    struct ManifoldInfo {
        uint64_t born = 0;
        uint64_t stamp = 0;
        bool simple = false;  // one collider each side
        bool wanted = false;  // simple and a pair the layer reports
        Pair pair;
    };

    World& world;
    btDefaultCollisionConfiguration config;
    PoolDispatcher dispatcher{&config};
    LayerBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    // the records and Bullet's bodies, side by side in the order they were made
    SlotPool<ColliderRec> colliderSlots;
    SlotPool<BodyRec> bodySlots;
    SlotPool<btRigidBody> rigidSlots;
    std::vector<SlotPool<ColliderRec>::Owned> colliders;  // in registration order
    // colliders that left since the last step: kept until their pairs' exits are delivered
    std::vector<SlotPool<ColliderRec>::Owned> leaving;
    std::vector<SlotPool<BodyRec>::Owned> bodies;
    bool attachDirty = false, hasDead = false, refreshAll = false;
    unsigned ignore[32] = {};  // bit b of ignore[a]: layers a and b never meet
    // The colliders by layer, for the sweeps: each under its layer as of its registration or the
    // last step (a sweep between steps meets a collider under that layer); rebuilt at the step
    // when a collider left or changed its layer.
    std::vector<ColliderRec*> byLayer[32];
    bool byLayerDirty = false;
    long nextOrder = 0;
    std::vector<ColliderRec*> sweeping;  // the sweeping body's colliders
    // The pairs touching after the last step and after this one, in the order their manifolds
    // came, and their places in pair order (a pair met in two manifolds is there once).
    std::vector<Pair> prev, cur;
    std::vector<uint32_t> prevOrder, curOrder;
    std::vector<ManifoldInfo> manifoldInfo;  // by the manifold's place in the dispatcher
    // Bumped whenever a registration, a shape, a body or a layer changes: what was found about a
    // manifold before then is found again.
    uint64_t stamp = 1;
    // One contact reused for all collision hooks to keep the capacity of its point list; its
    // contents change with the next event.
    Collision scratch;
    btCollisionObject probe;  // stands in for a collider in ray queries
    const ColliderRec* scratchFor = nullptr;  // the side `scratch` was made for in this event

    explicit Impl(World& w) : world(w) {
        filter.impl = this;
        dyn.getPairCache()->setOverlapFilterCallback(&filter);
        // Bounds are brought up to date for what moves only: bodies awake (kinematic ones always
        // are) and, from Sync, static colliders moved by their transforms. Bullet's default
        // re-sets every bound every step, and its broadphase then searches each unmoved proxy
        // anew every other step.
        dyn.setForceUpdateAllAabbs(false);
        prev.reserve(256);
        cur.reserve(256);
        prevOrder.reserve(256);
        curOrder.reserve(256);
        sortKeys.reserve(256);
        keysNow.reserve(256);
        keysBefore.reserve(256);
        manifoldInfo.reserve(256);
        scratch.contacts.reserve(8);
    }
    ~Impl() {
        // Bullet's world forgets its objects here; the components may already be gone, so only
        // Bullet's own objects are touched.
        for (auto& c : colliders)
            if (c->ownInWorld) dyn.removeCollisionObject(c->own.get());
        for (auto& b : bodies)
            if (b->inBullet) dyn.removeRigidBody(b->body.get());
    }

    bool Ignored(int a, int b) const {
        // A layer outside the matrix is never ignored, and the test keeps both the array index and
        // the shift in range.
        if (a < 0 || a > 31 || b < 0 || b > 31) return false;
        return (ignore[a] >> b) & 1u;
    }

    // The pairing rule of the broadphase, and the last word on what is reported.
    struct Side {
        BodyRec* body = nullptr;
        bool trigger = false;
        int layer = 0;
        // A body without solid colliders: it is simulated but must not pair with anything.
        bool empty = false;
    };
    static Side SideOf(const btCollisionObject* o) {
        Side s;
        if (BodyRec* b = BodyOf(o)) {
            s.body = b;
            s.layer = b->layer;
            s.empty = b->children.empty();
        } else if (ColliderRec* c = ColliderOf(o)) {
            s.body = c->body;
            s.trigger = c->key.trigger;
            s.layer = c->layer;
        }
        return s;
    }
    // After the refusals (an empty body, two static sides, two colliders of one body, ignored
    // layers) a trigger meets whatever is left, while a solid pair needs a side whose body is not
    // kinematic. A kinematic lift against a static wall is thus refused, but the same lift
    // entering a static trigger is accepted.
    bool Wanted(const Side& a, const Side& b) const {
        if (a.empty || b.empty) return false;
        if (!a.body && !b.body) return false;
        if (a.body && a.body == b.body) return false;
        if (Ignored(a.layer, b.layer)) return false;
        if (a.trigger || b.trigger) return true;
        return (a.body && a.body->reportsDynamic()) || (b.body && b.body->reportsDynamic());
    }
    bool Wanted(const btCollisionObject* a, const btCollisionObject* b) const { return Wanted(SideOf(a), SideOf(b)); }
    bool Wanted(const ColliderRec* a, const ColliderRec* b) const {
        // A collider record is itself the shape in question, so neither side counts as empty here.
        Side sa{a->body, a->key.trigger, a->layer, false}, sb{b->body, b->key.trigger, b->layer, false};
        return Wanted(sa, sb);
    }

    // Still in the world as far as hooks go: checked between the hooks of one side (a hook may
    // disable, deactivate or destroy either side).
    static bool StillThere(const ColliderRec* r) {
        // `alive` is tested first because a dead record can outlast its component, and `r->c` must
        // not be read after that.
        return r->alive && !r->c->IsDestroying() && !r->c->gameObject()->IsDestroying() &&
               (!r->body || (r->body->alive && !r->body->rb->IsDestroying()));
    }
    // The same with the parents' destruction too: checked before each side.
    static bool Live(const ColliderRec* r) {
        return r->alive && !r->c->IsDestroying() && !Leaving(r->c->gameObject()) &&
               (!r->body || (r->body->alive && !r->body->rb->IsDestroying()));
    }

    // A collider that left the world (disabled or deactivated, not destroyed) still takes the exits
    // of its pairs, on the components that are still enabled on an active object.
    static bool LeftButThere(const ColliderRec* r) {
        const Collider* c = r->ref.Get();
        return c && !c->IsDestroying() && !Leaving(c->gameObject());
    }
    static bool Reachable(const ColliderRec* r, bool exit) { return r->alive ? Live(r) : exit && LeftButThere(r); }
    static bool StillReachable(const ColliderRec* r, bool exit) {
        return r->alive ? StillThere(r) : exit && LeftButThere(r);
    }
    static GameObject* BodyObject(const ColliderRec* r) {
        if (!r->alive) return r->leftBodyObject.Get();
        return r->body ? r->body->go : nullptr;
    }

    // ---- registration ----

    BodyRec* FindBody(const Collider* c) const {
        // Searches the collider's own object and then its parents, and stops at the nearest rigid
        // body that has a Bullet body. One that has none is passed over and the search goes on
        // upwards.
        for (const GameObject* g = c->gameObject(); g; g = g->ParentObject())
            for (const auto& comp : g->components())
                if (auto* rb = ComponentCast::To<Rigidbody>(comp.get()); rb && rb->body_)
                    return static_cast<BodyRec*>(rb->body_->getUserPointer());
        return nullptr;
    }

    // Takes a body out of the simulation and empties its compound (its manifolds go with it).
    void Detach(BodyRec* b) {
        ++stamp;
        if (b->inWorld) {
            if (b->inBullet) dyn.removeRigidBody(b->body.get());
            b->inWorld = b->inBullet = false;
        }
        while (b->compound.getNumChildShapes() > 0) b->compound.removeChildShapeByIndex(b->compound.getNumChildShapes() - 1);
        b->children.clear();
        b->shapeDirty = true;
    }

    // Forgets a collider's Bullet parts (they are rebuilt at the next step).
    void Unbuild(ColliderRec* c) {
        ++stamp;
        if (c->ownInWorld) {
            dyn.removeCollisionObject(c->own.get());
            c->ownInWorld = false;
        }
        c->own.reset();
        if (c->solidChild() && c->shape) Detach(c->body);
        c->shape.reset();
    }

    void PurgeDead() {
        ++stamp;
        // colliders that left wait in `leaving` for their pairs' exits, which this step delivers
        for (auto& c : colliders) {
            if (c->alive) continue;
            Unbuild(c.get());
            const Collider* was = c->ref.Get();  // null once destroyed: then no exit is delivered
            if (was && c->body && c->body->alive && c->body->rb->gameObject() != was->gameObject())
                c->leftBodyObject = Ref<GameObject>(c->body->rb->gameObject());
            c->body = nullptr;
            leaving.push_back(std::move(c));
        }
        std::erase_if(colliders, [](const SlotPool<ColliderRec>::Owned& c) { return !c; });
        byLayerDirty = true;
        bool deadBody = false;
        for (auto& b : bodies) deadBody |= !b->alive;
        if (deadBody) {
            for (auto& c : colliders)
                if (c->body && !c->body->alive) {
                    Unbuild(c.get());
                    c->body = nullptr;
                }
            for (auto& b : bodies)
                if (!b->alive) Detach(b.get());
            std::erase_if(bodies, [](const SlotPool<BodyRec>::Owned& b) { return !b->alive; });
            attachDirty = true;
        }
        hasDead = false;
    }

    void Reattach() {
        ++stamp;
        for (auto& c : colliders) {
            BodyRec* b = FindBody(c->c);
            if (b == c->body) continue;
            Unbuild(c.get());
            if (c->body) Detach(c->body);
            c->body = b;
            if (b) Detach(b);
        }
        attachDirty = false;
    }

    // ---- shapes ----

    // Bullet's collision margin (taken from inside boxes): its usual 0.04, less for small boxes.
    static float Margin(float smallestHalf) { return std::min(0.04f, smallestHalf * 0.2f); }
    static constexpr float kSmallest = 1e-3f;  // metres: the least half size or radius of a shape

    static std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
        Vector3 s = Abs(k.scale);
        switch (k.kind) {
            case Collider::Shape::Box: {
                // a box scaled to nothing (an object shrinking away) stays a tiny box for Bullet
                Vector3 h = Vector3::Max(Abs(Vector3::Scale(k.dims, s)) * 0.5f, Vector3::One() * kSmallest);
                auto box = std::make_unique<btBoxShape>(Bt(h));
                // A unit box has a half size of 0.5, a fifth of which is 0.1, so the margin stays
                // at 0.04. A plate with a half thickness of 0.05 gets 0.01.
                box->setMargin(Margin(std::min({h.x, h.y, h.z})));
                // the margin is taken from inside the box: keep the outer size as given
                box->setImplicitShapeDimensions(Bt(h) - btVector3(box->getMargin(), box->getMargin(), box->getMargin()));
                return box;
            }
            case Collider::Shape::Sphere:
                // A sphere cannot be stretched, so the largest scale counts: radius 0.5 under
                // scale (1, 2, 1) becomes 1.
                return std::make_unique<btSphereShape>(std::max(kSmallest, std::fabs(k.dims.x) * std::max({s.x, s.y, s.z})));
            case Collider::Shape::Capsule: {
                int axis = std::clamp(static_cast<int>(k.dims.z), 0, 2);
                float along = s[axis];
                float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
                float r = std::max(kSmallest, std::fabs(k.dims.x) * across);
                // Bullet's capsule length leaves out the caps. Height 2 and radius 0.5 at scale 1
                // leave a cylinder of 1; a height below the diameter leaves 0, which is a sphere.
                float cyl = std::max(0.f, std::fabs(k.dims.y) * along - 2 * r);
                if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
                if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
                return std::make_unique<btCapsuleShape>(r, cyl);
            }
        }
        return nullptr;
    }

    // Colliders of one shape, size and scale share one Bullet shape, as a program on Bullet alone
    // gives a pile of like boxes one: the step reads one shape for them all. A shape is never
    // changed once made; one no collider holds any more is forgotten at a later sweep of the table.
    std::map<ShapeKey, std::weak_ptr<btCollisionShape>, ShapeOrder> shapes;
    size_t shapesAtSweep = 0;
    std::shared_ptr<btCollisionShape> ShapeFor(const ShapeKey& k) {
        auto it = shapes.find(k);
        if (it != shapes.end())
            if (std::shared_ptr<btCollisionShape> s = it->second.lock()) return s;
        if (shapes.size() >= 2 * shapesAtSweep + 64) {
            std::erase_if(shapes, [](const auto& e) { return e.second.expired(); });
            shapesAtSweep = shapes.size();
        }
        std::shared_ptr<btCollisionShape> s = MakeShape(k);
        shapes[k] = s;
        return s;
    }

    static ShapeKey KeyOf(const Collider* c) {
        return {c->shape(), c->shapeSize(), c->transform()->lossyScale(), c->isTrigger};
    }
    static ShapeKey KeyOf(const ColliderRec* r) {
        return {r->c->shape(), r->c->shapeSize(), r->t->lossyScale(), r->c->isTrigger};
    }

    // The shape's centre relative to the body's object, composed from local poses (exact, so a
    // child collider riding a moving body is not rebuilt every step).
    static void RelativePose(const Collider* c, const BodyRec* b, Vector3& pos, Quaternion& rot) {
        const Transform* bodyT = b->t;
        if (c->transform() == bodyT) {  // on the body's own object: only the centre, scaled
            pos = Vector3::Scale(bodyT->lossyScale(), c->center);
            rot = Quaternion::Identity();
            return;
        }
        Vector3 p = c->center;
        Quaternion r = Quaternion::Identity();
        for (const Transform* t = c->transform(); t && t != bodyT; t = t->parent()) {
            p = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p);
            r = t->localRotation() * r;
        }
        pos = Vector3::Scale(bodyT->lossyScale(), p);
        rot = r;
    }

    // A collider's world pose from the scene (queries and static colliders).
    static btTransform SceneTransform(const Collider* c) {
        Transform::Pose pose = c->transform()->WorldPose();
        // A Bullet transform carries no scale, so the scale is worked into the centre here and
        // into the dimensions in MakeShape.
        return btTransform(Bt(pose.rotation), Bt(pose.TransformPoint(c->center)));
    }

    // ---- the step ----

    void ApplyGravity(BodyRec* b) {
        // The flag matters as much as the value: without it, Bullet would overwrite the zero when
        // the world's gravity changes or the body is added again.
        btRigidBody* body = b->body.get();
        int f = body->getFlags();
        if (b->gravity) {
            body->setFlags(f & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(dyn.getGravity());
        } else {
            body->setFlags(f | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
    }

    void ApplyFields(BodyRec* b) {
        const Rigidbody* rb = b->rb;
        bool kin = rb->isKinematic, fol = rb->followTransform && !rb->isKinematic;
        float mass = std::max(rb->mass, 1e-4f);
        int layer = b->go->layer;
        if (kin != b->kinematic || fol != b->follow || mass != b->mass || layer != b->layer) {
            bool wasMoved = !b->simulated();
            b->kinematic = kin;
            b->follow = fol;
            b->mass = mass;
            b->layer = layer;
            Detach(b);
            // a body that physics takes over starts at rest where its transform put it
            if (wasMoved && b->simulated()) {
                b->body->setLinearVelocity(btVector3(0, 0, 0));
                b->body->setAngularVelocity(btVector3(0, 0, 0));
                b->placed = false;
            }
            if (!b->simulated()) b->placed = false;
        }
        if ((rb->ccdMotionThreshold != b->ccdThreshold || rb->ccdSweptSphereRadius != b->ccdRadius) && b->inWorld &&
            !b->shapeDirty)
            ApplyCcd(b);
        if (rb->useGravity != b->gravity) {
            b->gravity = rb->useGravity;
            ApplyGravity(b);
        }
        if (rb->drag != b->drag || rb->angularDrag != b->angularDrag) {
            b->drag = rb->drag;
            b->angularDrag = rb->angularDrag;
            // per-second drag as Bullet's per-second damping fraction: v(t) = v0 * exp(-drag * t)
            b->body->setDamping(1 - std::exp(-std::max(0.f, rb->drag)), 1 - std::exp(-std::max(0.f, rb->angularDrag)));
        }
    }

    void UpdateCollider(ColliderRec* c) {
        ShapeKey key = KeyOf(c);
        int layer = c->go->layer;
        if (!c->shape || !(key == c->key)) {
            Unbuild(c);
            c->key = key;
            c->shape = ShapeFor(key);
            if (c->body && !key.trigger) Detach(c->body);
        }
        if (c->body) {
            Vector3 p;
            Quaternion r;
            if (c->t == c->body->t) {  // on the body's own object: the scale is the key's
                p = Vector3::Scale(key.scale, c->c->center);
                r = Quaternion::Identity();
            } else {
                RelativePose(c->c, c->body, p, r);
            }
            if (!(p == c->relPos) || !(r == c->relRot)) {
                c->relPos = p;
                c->relRot = r;
                if (!key.trigger) Detach(c->body);
            }
        }
        if (layer != c->layer) {
            c->layer = layer;
            byLayerDirty = true;
            ++stamp;
            if (c->ownInWorld) {
                dyn.removeCollisionObject(c->own.get());
                c->ownInWorld = false;
            }
        }
        if ((!c->body || key.trigger) && !c->ownInWorld) {
            if (!c->own) {
                c->own = std::make_unique<btCollisionObject>();
                c->own->setUserPointer(c);
                c->own->setUserIndex(kTagCollider);
            }
            btCollisionObject* o = c->own.get();
            o->setCollisionShape(c->shape.get());
            int flags = c->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            if (key.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o->setCollisionFlags(flags);
            // like Bullet's own static bodies, a static collider never wakes anything by itself
            o->forceActivationState(c->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            o->setWorldTransform(OwnTransform(c));
            c->still = false;
            dyn.addCollisionObject(o, LayerBroadphase::GroupOf(c->layer), broadphase.MaskOf(c->layer));
            c->ownInWorld = true;
        }
    }

    btTransform OwnTransform(const ColliderRec* c) const {
        if (!c->body) return SceneTransform(c->c);
        // Goes through the body's pose, so a trigger on a dynamic body follows physics and not the
        // transform of a parent in between.
        return BodyTransform(c->body) * btTransform(Bt(c->relRot), Bt(c->relPos));
    }

    // Where a body is for the step: kinematic and following bodies at this step's share of their
    // way to their transform's pose (once placed), dynamic ones where physics left them.
    btTransform BodyTransform(const BodyRec* b) const {
        if (b->placed) return b->body->getWorldTransform();
        Transform::Pose pose = b->t->WorldPose();
        return btTransform(Bt(pose.rotation), Bt(pose.position));
    }

    // Continuous collision of a dynamic body: Bullet sweeps a sphere inside the body along a step's
    // motion once that motion is longer than the threshold, and stops the body at what the sphere
    // meets. From the body's size: the threshold is its smallest half size (below it the discrete
    // step cannot skip through even a thin wall) and the sphere nine tenths of it.
    static constexpr float kCcdSphereShare = 0.9f;
    void ApplyCcd(BodyRec* b) {
        btRigidBody* body = b->body.get();
        const Rigidbody* rb = b->rb;
        b->ccdThreshold = rb->ccdMotionThreshold;
        b->ccdRadius = rb->ccdSweptSphereRadius;
        if (!b->simulated() || b->children.empty()) {
            body->setCcdMotionThreshold(0);
            body->setCcdSweptSphereRadius(0);
            return;
        }
        btVector3 lo, hi;
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        const float half = 0.5f * std::min({size.x(), size.y(), size.z()});
        body->setCcdMotionThreshold(rb->ccdMotionThreshold >= 0 ? rb->ccdMotionThreshold : half);
        body->setCcdSweptSphereRadius(rb->ccdSweptSphereRadius >= 0 ? rb->ccdSweptSphereRadius : half * kCcdSphereShare);
    }

    // `b->building` holds its solid colliders in registration order (found for every body to
    // rebuild in one pass over the colliders).
    void RebuildBody(BodyRec* b) {
        Detach(b);
        for (ColliderRec* c : b->building) {
            b->compound.addChildShape(btTransform(Bt(c->relRot), Bt(c->relPos)), c->shape.get());
            b->children.push_back(c);
        }
        b->building.clear();
        btRigidBody* body = b->body.get();
        // one collider centred on the body's origin needs no compound (the common case, and cheaper)
        btCollisionShape* shape = &b->compound;
        if (b->children.empty()) {
            shape = &b->empty;
        } else if (b->children.size() == 1 && b->children[0]->relPos == Vector3{} &&
                   b->children[0]->relRot == Quaternion::Identity()) {
            shape = b->children[0]->shape.get();
        }
        body->setCollisionShape(shape);
        int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b->simulated()) {
            btVector3 inertia(0, 0, 0);
            if (!b->children.empty()) shape->calculateLocalInertia(b->mass, inertia);
            body->setCollisionFlags(flags);
            body->setMassProps(b->mass, inertia);
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0);
        } else {
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setMassProps(0, btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
        }
        body->updateInertiaTensor();
        ApplyCcd(b);
        // A body its transform moves with no solid collider meets nothing itself (its triggers are
        // objects of their own, placed from its pose): Bullet need not know it.
        b->inBullet = b->simulated() || !b->children.empty();
        if (b->inBullet) dyn.addRigidBody(body, LayerBroadphase::GroupOf(b->layer), broadphase.MaskOf(b->layer));
        ApplyGravity(b);
        b->inWorld = true;
        b->shapeDirty = false;
    }

    void Place(BodyRec* b) {
        btRigidBody* body = b->body.get();
        Transform* t = b->t;
        if (!b->simulated()) {
            // the pose is sampled once an advance; each step takes its share of the way there
            if (at.first || !b->placed) {
                Transform::Pose pose = t->WorldPose();
                btTransform tr(Bt(pose.rotation), Bt(pose.position));
                b->fromPose = b->placed ? b->toPose : tr;
                b->toPose = tr;
            }
            btTransform target = Between(b->fromPose, b->toPose, at.f);
            body->setWorldTransform(target);
            // Bullet takes a kinematic body's velocity from its last pose to this one
            if (!b->placed) body->setInterpolationWorldTransform(target);
            b->placed = true;
            return;
        }
        if (!b->placed || !(t->localPosition() == b->writtenPos) || !(t->localRotation() == b->writtenRot)) {
            Transform::Pose pose = t->WorldPose();
            btTransform tr(Bt(pose.rotation), Bt(pose.position));
            body->setWorldTransform(tr);
            body->setInterpolationWorldTransform(tr);
            body->activate(true);
            b->writtenPos = t->localPosition();
            b->writtenRot = t->localRotation();
            b->placed = true;
        }
    }

    void Sync() {
        if (hasDead) PurgeDead();
        if (attachDirty) Reattach();
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (i + kAhead < bodies.size()) {
                Ask(bodies[i + kAhead]->rb);
                Ask(bodies[i + kAhead]->go);
            }
            ApplyFields(bodies[i].get());
        }
        for (size_t i = 0; i < colliders.size(); ++i) {
            if (i + kAhead < colliders.size()) {
                Ask(colliders[i + kAhead]->c);
                Ask(colliders[i + kAhead]->go);
                Ask(colliders[i + kAhead]->t);
            }
            // the object asked for above has come: its list of components, for the listeners
            if (i + kAhead / 2 < colliders.size()) Ask(colliders[i + kAhead / 2]->go->components().data());
            UpdateCollider(colliders[i].get());
            if (colliders[i]->alive) NoteListeners(colliders[i].get(), deliveryNo + 1);
        }
        if (byLayerDirty) {
            for (auto& list : byLayer) list.clear();
            for (auto& c : colliders) Index(c.get());
            byLayerDirty = false;
        }
        bool rebuilding = false;
        for (auto& b : bodies) rebuilding |= b->shapeDirty || !b->inWorld;
        if (rebuilding)
            for (auto& c : colliders)
                if (c->alive && c->body && (c->body->shapeDirty || !c->body->inWorld) && !c->key.trigger && c->shape)
                    c->body->building.push_back(c.get());
        for (size_t i = 0; i < bodies.size(); ++i) {
            BodyRec* b = bodies[i].get();
            if (i + kAhead < bodies.size()) Ask(bodies[i + kAhead]->t);
            // placed first, so the broadphase meets a new body where it is
            Place(b);
            if (b->shapeDirty || !b->inWorld) RebuildBody(b);
            b->preVelocity = Vec(b->body->getLinearVelocity());
        }
        if (refreshAll) {
            ++stamp;
            // the layers met changed: each proxy takes its layer's new mask and finds its pairs anew
            for (int i = 0; i < dyn.getNumCollisionObjects(); ++i) {
                btCollisionObject* o = dyn.getCollisionObjectArray()[i];
                const BodyRec* b = BodyOf(o);
                const ColliderRec* c = ColliderOf(o);
                o->getBroadphaseHandle()->m_collisionFilterMask = broadphase.MaskOf(b ? b->layer : c ? c->layer : 0);
                dyn.refreshBroadphaseProxy(o);
            }
            refreshAll = false;
        }
        // static colliders, on their way from the last advance's pose to this one's like kinematic
        // bodies, and triggers riding bodies, where their body is at this step
        for (auto& c : colliders) {
            if (!c->ownInWorld) continue;
            btTransform tr;
            const Transform* t = c->t;
            if (c->body) {
                tr = OwnTransform(c.get());
            } else {
                if (c->still && t->localPosition() == c->stillPos && t->localRotation() == c->stillRot &&
                    t->localScale() == c->stillScale && c->c->center == c->stillCenter && !t->parent())
                    continue;
                c->still = false;
                if (at.first || !c->sampled) {
                    btTransform now = SceneTransform(c->c);
                    c->fromPose = c->sampled ? c->toPose : now;
                    c->toPose = now;
                    c->sampled = true;
                }
                tr = Between(c->fromPose, c->toPose, at.f);
            }
            if (!(tr == c->own->getWorldTransform())) {
                c->own->setWorldTransform(tr);
                dyn.updateSingleAabb(c->own.get());
            }
            if (!c->body && at.first && !t->parent() && c->fromPose == c->toPose) {
                c->still = true;
                c->stillPos = t->localPosition();
                c->stillRot = t->localRotation();
                c->stillScale = t->localScale();
                c->stillCenter = c->c->center;
            }
        }
    }

    void WriteBack() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            BodyRec* b = bodies[i].get();
            if (i + kAhead < bodies.size()) Ask(bodies[i + kAhead]->t);
            if (!b->simulated() || !b->body->isActive()) continue;
            const btTransform& tr = b->body->getWorldTransform();
            Transform* t = b->t;
            t->SetPosition(Vec(tr.getOrigin()));
            t->SetRotation(Quat(tr.getRotation()));
            b->writtenPos = t->localPosition();
            b->writtenRot = t->localRotation();
        }
    }

    // Maps a Bullet object and a contact's child index to a collider. With one child the index
    // does not matter, so callers pass -1. With several, an index out of range gives null and the
    // caller skips the point.
    ColliderRec* Resolve(const btCollisionObject* o, int index) const {
        if (ColliderRec* c = ColliderOf(o)) return c;
        if (BodyRec* b = BodyOf(o)) {
            if (index >= 0 && index < static_cast<int>(b->children.size())) return b->children[static_cast<size_t>(index)];
            if (b->children.size() == 1) return b->children[0];
        }
        return nullptr;
    }

    // Whether the colliders of a manifold's object depend on the point (a body of several).
    static bool Several(const btCollisionObject* o) {
        BodyRec* b = BodyOf(o);
        return b && b->children.size() > 1;
    }

    static Pair MakePair(ColliderRec* a, ColliderRec* b, const btPersistentManifold* m) {
        Pair p;
        p.a = a;
        p.b = b;
        uint32_t ida = static_cast<uint32_t>(a->c->GetInstanceID()), idb = static_cast<uint32_t>(b->c->GetInstanceID());
        if (ida > idb) {
            std::swap(p.a, p.b);
            std::swap(ida, idb);
        }
        p.key = (uint64_t{ida} << 32) | idb;
        p.m = m;
        p.trigger = a->key.trigger || b->key.trigger;
        return p;
    }
    void AddPair(const Pair& p) {
        cur.push_back(p);
        keysNow.push_back(p.key);
    }

    // Pairs in order of their instance numbers. Bullet keeps its manifolds in place from step to
    // step, so the pairs mostly come in the order they came in the last step: then the last
    // step's sorting order serves again. Of a pair met in several manifolds the first is kept.
    struct SortKey {
        uint64_t key;
        uint32_t at;
        bool operator<(const SortKey& o) const { return key != o.key ? key < o.key : at < o.at; }
    };
    std::vector<uint64_t> keysNow, keysBefore;  // the pairs' keys in the order they came
    std::vector<SortKey> sortKeys;               // the last sort: its `at` is the order
    void SortPairs() {
        if (keysNow != keysBefore) {
            sortKeys.clear();
            for (size_t i = 0; i < keysNow.size(); ++i) sortKeys.push_back({keysNow[i], static_cast<uint32_t>(i)});
            std::sort(sortKeys.begin(), sortKeys.end());
            std::swap(keysNow, keysBefore);
        }
        curOrder.clear();
        for (size_t k = 0; k < sortKeys.size(); ++k)
            if (k == 0 || sortKeys[k].key != sortKeys[k - 1].key) curOrder.push_back(sortKeys[k].at);
    }

    void Learn(ManifoldInfo& info, const btPersistentManifold* m, uint64_t born) {
        info.born = born;
        info.stamp = stamp;
        info.simple = !Several(m->getBody0()) && !Several(m->getBody1());
        info.wanted = false;
        if (!info.simple) return;
        ColliderRec* a = Resolve(m->getBody0(), -1);
        ColliderRec* b = Resolve(m->getBody1(), -1);
        info.wanted = a && b && a->alive && b->alive && Wanted(a, b);
        if (info.wanted) info.pair = MakePair(a, b, m);
    }

    // The pairs touching after this step (the last step's become `prev`).
    void Collect() {
        std::swap(prev, cur);
        std::swap(prevOrder, curOrder);
        cur.clear();
        keysNow.clear();
        const int n = dispatcher.getNumManifolds();
        if (manifoldInfo.size() < static_cast<size_t>(n)) manifoldInfo.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int np = m->getNumContacts();
            if (np == 0) continue;
            ManifoldInfo& info = manifoldInfo[static_cast<size_t>(i)];
            if (info.born != dispatcher.born(i) || info.stamp != stamp) Learn(info, m, dispatcher.born(i));
            if (info.simple) {
                if (!info.wanted) continue;
                // one collider each side: the pair touches when any point does
                bool touching = false;
                for (int j = 0; j < np && !touching; ++j) touching = m->getContactPoint(j).getDistance() <= kTouch;
                if (touching) AddPair(info.pair);
                continue;
            }
            ColliderRec* lastA = nullptr;
            ColliderRec* lastB = nullptr;
            for (int j = 0; j < np; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kTouch) continue;
                ColliderRec* a = Resolve(m->getBody0(), pt.m_index0);
                ColliderRec* b = Resolve(m->getBody1(), pt.m_index1);
                if (!a || !b || (a == lastA && b == lastB) || !a->alive || !b->alive || !Wanted(a, b)) continue;
                lastA = a;
                lastB = b;
                AddPair(MakePair(a, b, m));
            }
        }
        SortPairs();
    }

    // The body's linear velocity only, so spin adds nothing; a static collider counts as still.
    Vector3 VelocityOf(const ColliderRec* c) const { return c->body ? c->body->preVelocity : Vector3{}; }

    // Fills the shared contact as `self` sees it. The velocity is the other's minus its own: a
    // body falling at -5 on y onto a static floor receives +5.
    void FillCollision(const Pair& p, const ColliderRec* self, const ColliderRec* other, bool withPoints) {
        Collision& col = scratch;
        col.collider = other->c;
        col.rigidbody = other->body ? other->body->rb : nullptr;
        col.gameObject = other->c->gameObject();
        col.transform = other->c->transform();
        col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
        col.contacts.clear();
        // Exits take this way out, since their manifold may no longer exist.
        if (!withPoints || !p.m) return;
        const btPersistentManifold* m = p.m;
        // A body with several colliders can hold points of different pairs in one manifold, so
        // each point is resolved separately and those of other pairs are skipped. Otherwise the
        // two sides are found once.
        bool several = Several(m->getBody0()) || Several(m->getBody1());
        ColliderRec* a0 = several ? nullptr : Resolve(m->getBody0(), -1);
        ColliderRec* b0 = several ? nullptr : Resolve(m->getBody1(), -1);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouch) continue;
            ColliderRec* a = several ? Resolve(m->getBody0(), pt.m_index0) : a0;
            ColliderRec* b = several ? Resolve(m->getBody1(), pt.m_index1) : b0;
            ContactPoint cp;
            cp.point = Vec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.separation = pt.getDistance();
            // Bullet's normal points from body 1 towards body 0
            if (a == self && b == other) {
                cp.normal = Vec(pt.m_normalWorldOnB);
            } else if (a == other && b == self) {
                cp.normal = -Vec(pt.m_normalWorldOnB);
            } else {
                continue;
            }
            col.contacts.push_back(cp);
        }
    }

    // An exception from a hook is logged and goes no further, so the other hooks and the rest of
    // the step still run.
    template <class F>
    static void Call(Component* c, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Log::Error(std::string(hook) + " of " + (c->Type() ? c->Type()->name : "component") + " on " +
                       (c->gameObject() ? c->gameObject()->name : "?") + " failed: " + e.what());
        } catch (...) {
            Log::Error(std::string(hook) + " of a component failed with an unknown exception");
        }
    }

    // Every enabled component of the object, in order; components added by a hook are reached too.
    // The transform (always the first) and the receiving side's own collider and body take no hooks.
    template <class F>
    static void ForComponents(GameObject* go, const ColliderRec* self, F&& f) {
        const Component* skipBody = self->body ? self->body->rb : nullptr;
        const auto& comps = go->components();
        // Goes by index and reads the size anew on each turn, because a hook that adds a component
        // may move the vector's storage.
        for (size_t i = 1; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            if (comp == self->c || comp == skipBody) continue;
            if (comp->enabled() && !comp->IsDestroying()) f(comp);
        }
    }

    // Whether a side has a component a hook could reach (a side that left may: it is asked in
    // full). Found once a delivery while no hook has run in it (a hook may add components).
    long deliveryNo = 0;
    bool hooksMayHaveRun = false;
    bool Listens(ColliderRec* r) const {
        if (r->listenNo == deliveryNo && !hooksMayHaveRun && r->alive) return r->listens;
        return FindListeners(r);
    }
    bool FindListeners(ColliderRec* r) const { return r->alive ? NoteListeners(r, deliveryNo) : true; }
    // Finds whether a hook could reach a component of a registered collider's side, for delivery
    // number `no`. The step finds it for every collider in its pass over them before it simulates
    // (nothing but the simulation comes between that and the hooks), so the delivery, which
    // meets the colliders in the order of their pairs, seldom has to.
    static bool NoteListeners(ColliderRec* r, long no) {
        bool any = HasListener(r->go, r);
        if (!any && r->body && r->body->go != r->go) any = HasListener(r->body->go, r);
        r->listenNo = no;
        r->listens = any;
        return any;
    }
    static bool HasListener(const GameObject* go, const ColliderRec* self) {
        const Component* skipBody = self->body ? self->body->rb : nullptr;
        const auto& comps = go->components();
        for (size_t i = 1; i < comps.size(); ++i) {
            const Component* comp = comps[i].get();
            if (comp == self->c || comp == skipBody) continue;
            if (comp->enabled() && !comp->IsDestroying()) return true;
        }
        return false;
    }

    // The contact of the pair's first side, seen from its second: the other collider, and normals
    // and relative velocity reversed.
    void Flip(const ColliderRec* other) {
        // Points and separations are the same from both sides, so turning the contact around saves
        // reading the manifold again.
        Collision& col = scratch;
        col.collider = other->c;
        col.rigidbody = other->body ? other->body->rb : nullptr;
        col.gameObject = other->c->gameObject();
        col.transform = other->c->transform();
        col.relativeVelocity = -col.relativeVelocity;
        for (ContactPoint& cp : col.contacts) cp.normal = -cp.normal;
    }

    void DeliverSide(Kind kind, const Pair& p, ColliderRec* self, ColliderRec* other, bool second) {
        const bool exit = kind == Kind::Exit;
        GameObject* targets[2] = {self->c->gameObject(), nullptr};
        if (GameObject* bo = BodyObject(self); bo != targets[0]) targets[1] = bo;
        if (p.trigger) {
            Collider* o = other->c;
            for (GameObject* go : targets) {
                if (!go || !go->activeInHierarchy() || !Reachable(self, exit) || !Reachable(other, exit)) continue;
                ForComponents(go, self, [&](Component* comp) {
                    if (!StillReachable(self, exit) || !StillReachable(other, exit)) return;
                    switch (kind) {
                        case Kind::Enter: Call(comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(o); }); break;
                        case Kind::Stay: Call(comp, "OnTriggerStay", [&] { comp->OnTriggerStay(o); }); break;
                        case Kind::Exit: Call(comp, "OnTriggerExit", [&] { comp->OnTriggerExit(o); }); break;
                    }
                });
            }
            return;
        }
        for (GameObject* go : targets) {
            if (!go || !go->activeInHierarchy() || !Reachable(self, exit) || !Reachable(other, exit)) continue;
            ForComponents(go, self, [&](Component* comp) {
                if (!StillReachable(self, exit) || !StillReachable(other, exit)) return;
                // the contact is made once per event, when a component first needs it; the
                // second side turns the first side's around
                if (scratchFor != self) {
                    if (second && scratchFor == other) Flip(other);
                    else FillCollision(p, self, other, kind != Kind::Exit);
                    scratchFor = self;
                }
                switch (kind) {
                    case Kind::Enter: Call(comp, "OnCollisionEnter", [&] { comp->OnCollisionEnter(scratch); }); break;
                    case Kind::Stay: Call(comp, "OnCollisionStay", [&] { comp->OnCollisionStay(scratch); }); break;
                    case Kind::Exit: Call(comp, "OnCollisionExit", [&] { comp->OnCollisionExit(scratch); }); break;
                }
            });
        }
    }

    // Neither side has a component a hook could reach, as found earlier in this delivery.
    bool Unheard(const Pair& p) const {
        return !hooksMayHaveRun && p.a->listenNo == deliveryNo && p.b->listenNo == deliveryNo && !p.a->listens &&
               !p.b->listens && p.a->alive && p.b->alive;
    }

    // One event of a pair; `now` is the pair's entry of this step (null for an exit).
    void DeliverEvent(Kind kind, const Pair& p, Pair* now) {
        const bool exit = kind == Kind::Exit;
        if (!Listens(p.a) && !Listens(p.b)) {
            // no hook to call on either side (most contacts of a pile): only whether the pair
            // started is kept
            if (kind == Kind::Enter && (!Reachable(p.a, false) || !Reachable(p.b, false))) now->started = false;
            return;
        }
        if (!Reachable(p.a, exit) || !Reachable(p.b, exit)) {
            // an enter nobody heard: the pair has not started, and ends without an exit
            if (kind == Kind::Enter) now->started = false;
            return;
        }
        scratchFor = nullptr;
        hooksMayHaveRun = true;
        DeliverSide(kind, p, p.a, p.b, false);
        if (!Reachable(p.a, exit) || !Reachable(p.b, exit)) return;
        DeliverSide(kind, p, p.b, p.a, true);
    }

    // The step's events in pair order, from the last step's pairs and this step's. The same two
    // colliders as another pair than before (the kind switched, or a collider left and came back)
    // end the old pair before the new starts.
    void Deliver() {
        ++deliveryNo;
        hooksMayHaveRun = false;
        size_t i = 0, j = 0;
        while (i < prevOrder.size() || j < curOrder.size()) {
            if (j + kAhead < curOrder.size()) {
                const Pair& ahead = cur[curOrder[j + kAhead]];
                Ask(ahead.a->go);
                Ask(ahead.b->go);
            }
            Pair* was = i < prevOrder.size() ? &prev[prevOrder[i]] : nullptr;
            Pair* now = j < curOrder.size() ? &cur[curOrder[j]] : nullptr;
            if (now && (!was || now->key < was->key)) {
                DeliverEvent(Kind::Enter, *now, now);
                ++j;
            } else if (!now || was->key < now->key) {
                if (was->started) DeliverEvent(Kind::Exit, *was, nullptr);
                ++i;
            } else if (was->Identical(*now)) {
                // a pair whose enter never reached anyone starts now; a stay no hook hears is
                // passed over here, cheaply (most contacts of a pile)
                if (!was->started) DeliverEvent(Kind::Enter, *now, now);
                else if (!Unheard(*now)) DeliverEvent(Kind::Stay, *now, now);
                ++i;
                ++j;
            } else {
                if (was->started) DeliverEvent(Kind::Exit, *was, nullptr);
                DeliverEvent(Kind::Enter, *now, now);
                ++i;
                ++j;
            }
        }
        // A pair whose side left during the hooks stays: the next step ends it with its exit.
        leaving.clear();
    }

    // Where this step stands in the advance: `f` of the way from the poses sampled at the last
    // advance that stepped to those sampled now (taken at the first step of an advance).
    struct StepShare {
        float f = 1;
        bool first = true;
    } at;

    static btTransform Between(const btTransform& a, const btTransform& b, float f) {
        if (f >= 1 || a == b) return b;
        if (f <= 0) return a;
        return btTransform(a.getRotation().slerp(b.getRotation(), f), a.getOrigin().lerp(b.getOrigin(), f));
    }

    void Step(float h, float f, bool first) {
        at = {f, first};
        Sync();
        dyn.stepSimulation(h, 0, h);
        WriteBack();
        Collect();
        Deliver();
    }

    // Actions waiting for the physics to have stepped through the poses of their time.
    struct Waiting {
        double due;
        std::function<void()> fn;
    };
    std::vector<Waiting> waiting;
    void RunDue(double reached) {
        if (waiting.empty()) return;
        std::vector<Waiting> ready;
        std::erase_if(waiting, [&](Waiting& w) {
            if (!Time::Reached(reached, w.due)) return false;
            ready.push_back(std::move(w));
            return true;
        });
        for (Waiting& w : ready) {
            try {
                w.fn();
            } catch (const std::exception& e) {
                Log::Error(std::string("an action waiting for the physics step failed: ") + e.what());
            }
        }
    }

    // ---- queries ----

    void Index(ColliderRec* c) {
        if (c->layer >= 0 && c->layer < 32) byLayer[c->layer].push_back(c);  // others are never queried
    }

    // Whether a registered collider is one the queries see (and its shape, made now when it was
    // added this frame).
    bool Queryable(ColliderRec* c, unsigned layerMask) {
        if (!c->alive || !Live(c)) return false;
        if (!(ProjectSettings::LayerBit(c->c->gameObject()->layer) & layerMask)) return false;
        if (!c->shape) {
            c->key = KeyOf(c->c);
            c->shape = ShapeFor(c->key);
        }
        return true;
    }

    // Colliders the queries see: registered, alive, with a shape (made now when added this frame).
    template <class F>
    void ForQueryable(unsigned layerMask, F&& f) {
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderRec* c = colliders[i].get();
            if (Queryable(c, layerMask)) f(c);
        }
    }

    RaycastHit MakeHit(const ColliderRec* c, const btVector3& point, const btVector3& normal, float distance) const {
        RaycastHit h;
        h.collider = c->c;
        BodyRec* b = FindBody(c->c);  // live: a body added this frame is not attached until the step
        h.rigidbody = b ? b->rb : nullptr;
        h.point = Vec(point);
        h.normal = Vec(normal.normalized());
        h.distance = distance;
        return h;
    }

    // Tests the ray against each collider in turn and passes on at most one hit for each, in
    // registration order. Sorting or picking the nearest is left to the caller.
    template <class F>
    void CastRay(const Ray& ray, float maxDistance, unsigned layerMask, bool hitTriggers, F&& onHit) {
        Vector3 dir = ray.direction.Normalized();
        // A ray without direction hits nothing.
        if (dir == Vector3{}) return;
        // A negative distance becomes 0, and the default of 1e30 is cut to 10000, so that the end
        // point stays within useful float precision.
        float len = std::min(std::max(0.f, maxDistance), kLongestRay);
        btTransform from(btQuaternion::getIdentity(), Bt(ray.origin));
        btTransform to(btQuaternion::getIdentity(), Bt(ray.origin + dir * len));
        ForQueryable(layerMask, [&](ColliderRec* c) {
            if (c->c->isTrigger && !hitTriggers) return;
            // the query stands on its own object: the collider may not be in the simulation yet
            btTransform where = SceneTransform(c->c);
            probe.setCollisionShape(c->shape.get());
            probe.setWorldTransform(where);
            btCollisionWorld::ClosestRayResultCallback cb(from.getOrigin(), to.getOrigin());
            btCollisionWorld::rayTestSingle(from, to, &probe, c->shape.get(), where, cb);
            // Bullet gives the hit as a fraction of the ray: 0.25 of a ray 40 long is a distance
            // of 10.
            if (cb.hasHit()) onHit(MakeHit(c, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * len));
        });
    }

    // The least distance between a shape and a collider at its scene pose (negative inside).
    float Gap(const btConvexShape* query, const btTransform& qt, const ColliderRec* c) {
        auto* shape = static_cast<const btConvexShape*>(c->shape.get());
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btGjkPairDetector gjk(query, shape, &simplex, &depth);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = qt;
        in.m_transformB = SceneTransform(c->c);
        struct Result : btDiscreteCollisionDetectorInterface::Result {
            float gap = 1e30f;
            void setShapeIdentifiersA(int, int) override {}
            void setShapeIdentifiersB(int, int) override {}
            void addContactPoint(const btVector3&, const btVector3&, btScalar d) override { gap = std::min(gap, static_cast<float>(d)); }
        } r;
        gjk.getClosestPoints(in, r, nullptr);
        return r.gap;
    }

    // A body's colliders moved along a line from their scene poses: the nearest collider they
    // would make a reported pair with (inside one or touching it at the start: a hit at 0). Only
    // the layers the moving collider meets are searched. Of equal distances, the body's earlier
    // collider wins, then the earlier collider met.
    bool Sweep(const Rigidbody* rb, Vector3 direction, float distance, RaycastHit& out) {
        if (!rb->body_) return false;
        BodyRec* self = static_cast<BodyRec*>(rb->body_->getUserPointer());
        const Vector3 d = direction.Normalized();
        if (d == Vector3{}) return false;
        const float len = std::min(std::max(0.f, distance), kLongestRay);
        bool found = false;
        const ColliderRec* bestFrom = nullptr;
        long bestOrder = 0;
        std::vector<ColliderRec*>& mine = sweeping;
        mine.clear();
        for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>()) {
            auto* rec = static_cast<ColliderRec*>(c->record_);
            if (rec && Queryable(rec, Physics::AllLayers) && FindBody(c) == self) mine.push_back(rec);
        }
        std::sort(mine.begin(), mine.end(), [](const ColliderRec* x, const ColliderRec* y) { return x->order < y->order; });
        for (ColliderRec* m : mine) {
            const auto* cast = static_cast<const btConvexShape*>(m->shape.get());
            const btTransform from = SceneTransform(m->c);
            btTransform to = from;
            to.setOrigin(from.getOrigin() + Bt(d * len));
            btVector3 lo, hi, lo2, hi2;
            cast->getAabb(from, lo, hi);
            cast->getAabb(to, lo2, hi2);
            lo.setMin(lo2);
            hi.setMax(hi2);
            const bool trig = m->c->isTrigger;
            Side sm{self, trig, trig ? m->c->gameObject()->layer : rb->gameObject()->layer, false};
            for (int layer = 0; layer < 32; ++layer) {
                if (Ignored(sm.layer, layer)) continue;
                for (ColliderRec* o : byLayer[layer]) {
                    if (!Queryable(o, Physics::AllLayers)) continue;
                    if (o == m || o->body == self || std::find(mine.begin(), mine.end(), o) != mine.end()) continue;
                    Side so{o->body, o->c->isTrigger, o->c->gameObject()->layer, false};
                    if (!Wanted(sm, so)) continue;
                    const btTransform where = SceneTransform(o->c);
                    btVector3 olo, ohi;
                    o->shape->getAabb(where, olo, ohi);
                    if (olo.x() > hi.x() || ohi.x() < lo.x() || olo.y() > hi.y() || ohi.y() < lo.y() || olo.z() > hi.z() ||
                        ohi.z() < lo.z())
                        continue;
                    float at = -1;
                    btVector3 point = from.getOrigin(), normal = Bt(-d);
                    if (Gap(cast, from, o) <= 0) {
                        at = 0;
                    } else {
                        probe.setCollisionShape(o->shape.get());
                        probe.setWorldTransform(where);
                        btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
                        btCollisionWorld::objectQuerySingle(cast, from, to, &probe, o->shape.get(), where, cb, 0);
                        if (!cb.hasHit()) continue;
                        at = cb.m_closestHitFraction * len;
                        point = cb.m_hitPointWorld;
                        normal = cb.m_hitNormalWorld;
                    }
                    if (found && (at > out.distance || (at == out.distance && !(bestFrom == m && o->order < bestOrder))))
                        continue;
                    out = MakeHit(o, point, normal.length2() > 0 ? normal : Bt(-d), at);
                    found = true;
                    bestFrom = m;
                    bestOrder = o->order;
                }
            }
        }
        return found;
    }

    bool Overlaps(const btConvexShape* query, const btTransform& qt, const ColliderRec* c) {
        return Gap(query, qt, c) <= 0;
    }

    // Triggers are reported along with solid colliders, in registration order.
    std::vector<Collider*> Overlap(const btConvexShape& query, const btTransform& qt, unsigned layerMask) {
        std::vector<Collider*> out;
        ForQueryable(layerMask, [&](ColliderRec* c) {
            if (Overlaps(&query, qt, c)) out.push_back(c->c);
        });
        return out;
    }
};

bool PhysicsWorld::SweepBody(const Rigidbody* rb, Vector3 direction, float distance, RaycastHit& hit) {
    return rb && impl_->Sweep(rb, direction, distance, hit);
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
    const PhysicsSettings& s = ProjectSettings::Physics();
    fixedTimestep = s.fixedTimestep;
    maxCatchUpSteps = s.maxCatchUpSteps;
    drawColliders = s.drawColliders;
    SetGravity(s.gravity);
    for (auto [a, b] : s.ignoredLayerPairs) IgnoreLayerCollision(a, b, true);
    world.AddSystem(FramePhase::Physics, [this](World& w) {
        // The poses the scene holds now are those of the end of the last frame: the physics runs
        // through the game time they moved on by, and this frame's time waits for its poses.
        const double moved = pending_;
        pending_ = w.deltaTime;
        Advance(moved);
        if (drawColliders && App::IsDebugBuild()) DrawColliders(Color::Green(), Color{0.3f, 0.6f, 1.f, 1.f});
    });
}

// Defined here, where Impl is complete, because the owning pointer must know its size to delete
// it.
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return Vec(impl_->dyn.getGravity()); }
void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->dyn.setGravity(Bt(g));  // every body that uses gravity takes it
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return impl_->Ignored(a, b); }
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("IgnoreLayerCollision: layer numbers run from 0 to 31, got " + std::to_string(a) + " and " +
                     std::to_string(b));
        return;
    }
    impl_->broadphase.SetMeets(a, b, !ignore);
    if (ignore) {
        impl_->ignore[a] |= 1u << b;
        impl_->ignore[b] |= 1u << a;
    } else {
        impl_->ignore[a] &= ~(1u << b);
        impl_->ignore[b] &= ~(1u << a);
    }
    impl_->refreshAll = true;  // pairs are found again at the next step, outside any hook
}

void PhysicsWorld::Advance(double gameSeconds) {
    if (!(gameSeconds > 0) || !(fixedTimestep > 0)) return;
    accumulator_ += gameSeconds;
    poseTime_ += gameSeconds;
    const double span = poseTime_ - sampledAt_;
    int steps = 0;
    while (Time::Reached(accumulator_, fixedTimestep)) {
        if (steps >= std::max(1, maxCatchUpSteps)) {
            accumulator_ = 0;  // too far behind: the rest of this frame's time is dropped
            break;
        }
        accumulator_ -= fixedTimestep;
        // the step ends this far into the poses' way from the last sample to this one
        const double reached = poseTime_ - accumulator_;
        const double f = span > 0 ? std::clamp((reached - sampledAt_) / span, 0.0, 1.0) : 1.0;
        ++stepCount_;
        impl_->Step(fixedTimestep, static_cast<float>(f), steps == 0);
        ++steps;
        impl_->RunDue(reached);
    }
    if (steps > 0) sampledAt_ = poseTime_;
    if (accumulator_ == 0) impl_->RunDue(poseTime_);
}

void PhysicsWorld::StepOnce() {
    // one step straight to the poses the scene holds now
    poseTime_ += pending_;
    pending_ = 0;
    accumulator_ = 0;
    sampledAt_ = poseTime_;
    ++stepCount_;
    impl_->Step(fixedTimestep, 1.f, true);
    impl_->RunDue(poseTime_);
}

void PhysicsWorld::AfterPosesSimulated(std::function<void()> action) {
    if (action) impl_->waiting.push_back({PoseTime(), std::move(action)});
}

// Dead records stay listed until the next Sync, so only live ones are counted.
size_t PhysicsWorld::bodyCount() const {
    size_t n = 0;
    for (auto& b : impl_->bodies) n += b->alive;
    return n;
}
size_t PhysicsWorld::colliderCount() const {
    size_t n = 0;
    for (auto& c : impl_->colliders) n += c->alive;
    return n;
}

void PhysicsWorld::Add(Collider* c) {
    if (c->record_) return;
    auto rec = impl_->colliderSlots.Make();
    rec->c = c;
    rec->go = c->gameObject();
    rec->t = c->transform();
    rec->ref = Ref<Collider>(c);
    rec->layer = c->gameObject()->layer;
    rec->order = impl_->nextOrder++;
    c->record_ = rec.get();
    impl_->Index(rec.get());
    impl_->colliders.push_back(std::move(rec));
    impl_->attachDirty = true;
}

void PhysicsWorld::Remove(Collider* c) {
    auto* rec = static_cast<ColliderRec*>(c->record_);
    if (!rec) return;
    // Only marked, because this may be called from a hook while events still point to the record.
    // A collider switched off and on again gets a new record, so a contact that goes on starts
    // with an enter.
    rec->alive = false;
    c->record_ = nullptr;
    impl_->hasDead = true;
}

void PhysicsWorld::Add(Rigidbody* rb) {
    if (rb->body_) return;
    auto rec = impl_->bodySlots.Make();
    rec->rb = rb;
    rec->go = rb->gameObject();
    rec->t = rb->transform();
    rec->kinematic = rb->isKinematic;
    rec->follow = rb->followTransform && !rb->isKinematic;
    rec->mass = std::max(rb->mass, 1e-4f);
    rec->layer = rb->gameObject()->layer;
    rec->gravity = !rb->useGravity;  // applied at the first step
    btRigidBody::btRigidBodyConstructionInfo info(rec->simulated() ? rec->mass : 0.f, nullptr, &rec->empty,
                                                  btVector3(1, 1, 1));
    rec->body = impl_->rigidSlots.Make(info);
    rec->body->setUserPointer(rec.get());
    rec->body->setUserIndex(kTagBody);
    rec->body->setSleepingThresholds(0.05f, 0.05f);
    rb->body_ = rec->body.get();
    impl_->bodies.push_back(std::move(rec));
    impl_->attachDirty = true;
}

void PhysicsWorld::Remove(Rigidbody* rb) {
    if (!rb->body_) return;
    // The record is reached through the Bullet body, so this must come before the handle is
    // cleared.
    auto* rec = static_cast<BodyRec*>(rb->body_->getUserPointer());
    rec->alive = false;
    rb->body_ = nullptr;
    impl_->hasDead = true;
    impl_->attachDirty = true;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider* c) const {
    // Searches the scene instead of reading the record, so the answer is right before the next
    // step has attached the collider.
    BodyRec* b = impl_->FindBody(c);
    return b ? b->rb : nullptr;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask, bool hitTriggers) {
    bool found = false;
    impl_->CastRay(ray, maxDistance, layerMask, hitTriggers, [&](const RaycastHit& h) {
        // The strict comparison keeps the collider registered first when two hits are equally far.
        if (!found || h.distance < hit.distance) hit = h;
        found = true;
    });
    return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, unsigned layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    impl_->CastRay(ray, maxDistance, layerMask, hitTriggers, [&](const RaycastHit& h) { hits.push_back(h); });
    // A stable sort leaves hits at equal distance in registration order.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, unsigned layerMask) {
    // Built with the same least size and margin as a collider's box, so a query box matches a box
    // collider of the same size.
    Vector3 h = Vector3::Max(Abs(halfExtents), Vector3::One() * Impl::kSmallest);
    btBoxShape box(Bt(h));
    box.setMargin(Impl::Margin(std::min({h.x, h.y, h.z})));
    box.setImplicitShapeDimensions(Bt(h) - btVector3(box.getMargin(), box.getMargin(), box.getMargin()));
    return impl_->Overlap(box, btTransform(Bt(rotation.Normalized()), Bt(center)), layerMask);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, unsigned layerMask) {
    btSphereShape sphere(std::max(Impl::kSmallest, std::fabs(radius)));
    return impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), Bt(center)), layerMask);
}

// Draws the shapes as last built at their present scene poses, with lines in local space that
// `line` moves into the world. It sees the same colliders as the queries, including those not
// stepped yet.
void PhysicsWorld::DrawColliders(Color solid, Color trigger) {
    DebugLines& lines = impl_->world.Service<DebugLines>();
    impl_->ForQueryable(Physics::AllLayers, [&](ColliderRec* c) {
        Color col = c->key.trigger ? trigger : solid;
        btVector3 lo, hi;
        btTransform t = Impl::SceneTransform(c->c);
        auto line = [&](const btVector3& a, const btVector3& b) { lines.Add(Vec(t * a), Vec(t * b), col, 0); };
        if (auto* box = dynamic_cast<btBoxShape*>(c->shape.get())) {
            btVector3 h = box->getHalfExtentsWithMargin();
            for (int e = 0; e < 12; ++e) {
                // the twelve edges: for each axis, four edges along it
                int axis = e / 4, s1 = (e & 1) ? 1 : -1, s2 = (e & 2) ? 1 : -1;
                btVector3 a, b;
                for (int k = 0; k < 3; ++k) {
                    float v = k == axis ? -1.f : (k == (axis + 1) % 3 ? static_cast<float>(s1) : static_cast<float>(s2));
                    a[k] = h[k] * v;
                    b[k] = h[k] * (k == axis ? 1.f : v);
                }
                line(a, b);
            }
            return;
        }
        // spheres and capsules: three rings around the centre (capsules: around each cap)
        float r = 0.5f, half = 0.f;
        int axis = 1;
        if (auto* s = dynamic_cast<btSphereShape*>(c->shape.get())) {
            r = s->getRadius();
        } else if (auto* cap = dynamic_cast<btCapsuleShape*>(c->shape.get())) {
            r = cap->getRadius();
            // Bullet's half height covers the cylinder only, so it is also the distance from the
            // middle to the centre of each cap.
            half = cap->getHalfHeight();
            axis = cap->getUpAxis();
        }
        constexpr int kSeg = 16;
        for (float off : {-half, half}) {
            for (int ring = 0; ring < 3; ++ring) {
                for (int i = 0; i < kSeg; ++i) {
                    float a0 = 2 * Mathf::PI * i / kSeg, a1 = 2 * Mathf::PI * (i + 1) / kSeg;
                    btVector3 p0(0, 0, 0), p1(0, 0, 0);
                    // Ring 0 lies across x, ring 1 across y and ring 2 across z.
                    int u = (ring + 1) % 3, v = (ring + 2) % 3;
                    p0[u] = r * std::cos(a0);
                    p0[v] = r * std::sin(a0);
                    p1[u] = r * std::cos(a1);
                    p1[v] = r * std::sin(a1);
                    p0[axis] += off;
                    p1[axis] += off;
                    line(p0, p1);
                }
            }
            // A sphere has both offsets at zero, so the second pass would draw the same rings
            // again.
            if (half == 0) break;
        }
        if (half > 0) {
            // Joins the caps with four straight lines, at -r and +r on each of the two cross axes.
            for (int k = 0; k < 4; ++k) {
                btVector3 a(0, 0, 0);
                int u = (axis + 1) % 3, v = (axis + 2) % 3;
                a[(k & 1) ? u : v] = (k & 2) ? r : -r;
                btVector3 b = a;
                a[axis] = -half;
                b[axis] = half;
                line(a, b);
            }
        }
    });
}
