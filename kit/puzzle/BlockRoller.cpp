/*
 * Rolls a box a quarter turn over one of its ground edges, takes such rolls back, and plays a roll
 * backwards when another block occupies the place it would land. Each move saves the starting
 * pose, finds the four ground points, hangs the block on the manager's shared pivot and tweens
 * that pivot. When the tween ends, the move waits for the physics step before it is counted, so a
 * late contact can still turn it back. The shadow object stands at the next landing pose, and its
 * bounds decide whether a contact blocks. Completed, undone and blocked moves all close through
 * Finish, which frees the pivot and predicts the next landing.
 */
#include "kit/puzzle/BlockRoller.h"

#include <cmath>
#include <string>

#include "effects/MaterialAnimation.h"
#include "kit/puzzle/BlockManager.h"
#include "kit/puzzle/ClickCheckPanel.h"
#include "platform/base/FloatText.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/DebugLines.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Mesh.h"
#include "platform/tween/TweenShortcuts.h"

SALON_REGISTER(BlockRoller, Component) {
    t.Field("isEditorMode", &BlockRoller::isEditorMode);
    t.Field("isShowShadow", &BlockRoller::isShowShadow);
    t.Field("rotation_duration", &BlockRoller::rotation_duration);
    t.Field("dir", &BlockRoller::dir);
    t.Field("refVertices", &BlockRoller::refVertices);
    t.Field("targetRotateCount", &BlockRoller::targetRotateCount);
    t.Field("currentRotateCount", &BlockRoller::currentRotateCount);
    t.Field("isRotateRightPosition", &BlockRoller::isRotateRightPosition);
    t.Method("DrawVertices", &BlockRoller::DrawVertices);
    t.Method("Rotate", &BlockRoller::Rotate);
    t.Method("BackToLastRotate", &BlockRoller::BackToLastRotate);
}

namespace {
// axis[d]: right, forward, left, back; sign[d]: -1, 1, -1, 1.
const Vector3 kAxis[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
// Axis and sign together tip the top of the block toward the ground point of the same index. Index
// 0 turns -90 degrees about +x, which carries up to -z, the back point; index 1 turns +90 about
// +z, which carries up to -x, the left point. The two tables and the order of
// GetFaceGroundVertices must change together.
const int kSign[4] = {-1, 1, -1, 1};
// The shadow's alpha while shown (89 of 255).
constexpr float kShadowAlpha = 0.34901962f;
constexpr float kUndoDuration = 1.f;  // seconds, whatever rotation_duration is

// The mask keeps table lookups in range for a value outside the four directions: 4 reads entry 0
// and -1 reads entry 3.
int Index(BlockRoller::RotateDir d) { return static_cast<int>(d) & 3; }

// The unit quaternion of `deg` degrees about the unit axis: vector part axis × sin(θ/2), scalar
// part cos(θ/2).
Quaternion AboutAxis(Vector3 axis, float deg) {
    // A quarter turn has a half angle of 45 degrees, so the sine and cosine are both about 0.7071.
    const float half = deg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    Quaternion q;
    q.x = axis.x * s;
    q.y = axis.y * s;
    q.z = axis.z * s;
    q.w = std::cos(half);
    return q;
}

// The quarter turn of a roll in direction d: the integer sign × 90, then as a float.
Quaternion RollRotation(BlockRoller::RotateDir d) {
    const int i = Index(d);
    return AboutAxis(kAxis[i], static_cast<float>(kSign[i] * 90));
}

void RotateAround(Transform* t, Vector3 point, Quaternion q) {
    // The position swings first and the orientation follows; q stands on the left, so the turn is
    // about world axes. A unit cube at (0, 0.5, 0) rolled over the back point (0, 0, -0.5) lands
    // at (0, 0.5, -1).
    t->SetPosition(point + q * (t->position() - point));
    t->SetRotation(q * t->rotation());
}

// Closed boxes: on each axis the intervals overlap or touch.
bool Intersects(const Bounds& a, const Bounds& b) {
    const Vector3 amin = a.Min(), amax = a.Max(), bmin = b.Min(), bmax = b.Max();
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
           amax.z >= bmin.z;
}

// A rotation whose components lie within rounding of those of a quarter-turn orientation (each 0,
// ±1/2, ±√½ or ±1) is put on them exactly; any other is kept.
Quaternion SnapQuarterTurns(Quaternion q) {
    // These are the magnitudes a component can have in a quarter-turn orientation. Snapping to
    // them stops rounding from building up over a long run of rolls; 0.70708 becomes 0.70710678
    // with its sign kept, while a component of 0.6 matches nothing and returns the whole rotation
    // untouched.
    const float values[] = {0.f, 0.5f, 0.70710678f, 1.f};
    float c[4] = {q.x, q.y, q.z, q.w};
    for (float& v : c) {
        const float a = std::fabs(v);
        bool snapped = false;
        for (float k : values)
            if (std::fabs(a - k) < 1e-4f) {
                v = std::copysign(k, v);
                snapped = true;
                break;
            }
        if (!snapped) return q;
    }
    Quaternion r;
    r.x = c[0];
    r.y = c[1];
    r.z = c[2];
    r.w = c[3];
    // Components that match one by one need not form a rotation together: (0.5, 0.5, 0, 0) has a
    // squared length of 0.5, so the input is returned instead.
    const float len = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    return std::fabs(len - 1.f) < 1e-3f ? r : q;
}
}  // namespace

Vector3 BlockRoller::AxisOf(RotateDir d) { return kAxis[Index(d)]; }
int BlockRoller::SignOf(RotateDir d) { return kSign[Index(d)]; }

BlockRoller::RotateDir BlockRoller::FlipAxis(RotateDir d) {
    // Pairs 0 with 2 and 1 with 3, so flipping twice restores the direction. Undo depends on this:
    // it flips once to roll back and once more when it ends or fails.
    static const int flip[4] = {2, 3, 0, 1};
    const int v = static_cast<int>(d);
    if (v < 0 || v > 3) return d;
    return static_cast<RotateDir>(flip[v]);
}

// ---------------------------------------------------------------- set-up

void BlockRoller::Awake() {
    // a block needs a body for its contacts: one is added when its object has none
    if (!GetComponent<Rigidbody>()) {
        auto* body = gameObject()->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->followTransform = true;
        body->useGravity = false;
        rb = body;
    }
}

void BlockRoller::Start() {
    // Init must run first, since predicting the landing needs the mesh filter and bounds it
    // collects. The prediction also creates the shadow, and the count then starts from zero
    // whatever value the registered field held.
    Init();
    CalculateNextRotate();
    currentRotateCount = 0;
}

void BlockRoller::Init() {
    // Several methods call this so that they work before Start; the guard keeps the bounds and
    // parent of the first call. A later repeat could record the pivot as the parent, and Finish
    // would then never detach the block from it.
    if (isInit) return;
    isInit = true;
    meshFilter = GetComponent<MeshFilter>();
    meshRenderer = GetComponent<MeshRenderer>();
    rb = GetComponent<Rigidbody>();
    if (Rigidbody* body = rb.Get()) {
        body->isKinematic = true;
        // Contacts are reported while it rolls, but only the pivot's tween ever moves it.
        body->followTransform = true;
    }
    if (MeshRenderer* r = meshRenderer.Get()) bounds = r->bounds();
    else bounds = Bounds{transform()->position(), {}};
    recordRoot = transform()->parent();
    const Vector3 e = bounds.extents;
    // Half of each ground edge, in the order back, left, front, right: the back and front edges
    // run along x, the left and right ones along z.
    drawHelper[0] = {e.x, 0, 0};
    drawHelper[1] = {0, 0, e.z};
    drawHelper[2] = {-e.x, 0, 0};
    drawHelper[3] = {0, 0, -e.z};
}

bool BlockRoller::Vector3MatchLine(Vector3 pos1, Vector3 pos2) {
    // True when at least two coordinates agree exactly, which means the segment runs along an
    // axis. This keeps the box edges and drops the diagonals that split its faces into triangles:
    // (-1,0,-1) to (1,0,-1) passes, (-1,0,-1) to (1,0,1) does not.
    return (pos1.y == pos2.y && pos1.x == pos2.x) || (pos1.z == pos2.z && (pos1.x == pos2.x || pos1.y == pos2.y));
}

GameObject* BlockRoller::CreateMiddelPointInstance(Vector3 p1, Vector3 p2, int index) {
    const Vector3 m = (p1 + p2) * 0.5f;
    const auto key = std::make_tuple(m.x, m.y, m.z);
    // Neighbouring triangles share edges, so the same midpoint comes up more than once; only its
    // first appearance makes an object, and the caller must expect null for the others.
    if (m_Vertices.count(key)) return nullptr;
    GameObject* go = world()->CreateGameObject("Vertice " + std::to_string(index));
    go->transform()->SetPosition(m + bounds.center);
    m_Vertices[key] = true;
    // As children of the block the points turn with it, which lets GetFaceGroundVertices find the
    // new ground points after each roll.
    go->transform()->SetParent(transform(), true);
    return go;
}

void BlockRoller::DrawVertices() {
    Init();
    const Mesh* mesh = meshFilter ? meshFilter->mesh.Get() : nullptr;
    if (!mesh) {
        Log::Warning("BlockRoller " + gameObject()->name + ": no mesh to build reference points from");
        return;
    }
    const Vector3 k = bounds.center;
    std::vector<Ref<Transform>> made;
    auto keep = [&made](GameObject* go) {
        if (go) made.emplace_back(go->transform());
    };
    const std::vector<Vector3>& v = mesh->vertices;
    // Testing i + 2 leaves out an incomplete last triangle and copes with an empty index list,
    // where size() - 2 would wrap round.
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const Vector3 a = v[static_cast<size_t>(mesh->indices[i])], b = v[static_cast<size_t>(mesh->indices[i + 1])],
                      c = v[static_cast<size_t>(mesh->indices[i + 2])];
        const int index = static_cast<int>(i);
        if (Vector3MatchLine(a, b)) {
            keep(CreateMiddelPointInstance(a, b, index));
            Debug::DrawLine(a + k, b + k, Color::Red(), 10);
        }
        if (Vector3MatchLine(c, b)) {
            Debug::DrawLine(c + k, b + k, Color::Red(), 10);
            keep(CreateMiddelPointInstance(c, b, index));
        }
        if (Vector3MatchLine(a, c)) {
            Debug::DrawLine(a + k, c + k, Color::Red(), 10);
            keep(CreateMiddelPointInstance(a, c, index));
        }
    }
    if (!isEditorMode) refVertices = made;
}

// ---------------------------------------------------------------- geometry

std::vector<Vector3> BlockRoller::GetFaceGroundVertices() {
    Init();
    // Refills the member lists, then returns the points in the order back, left, front, right, so
    // a RotateDir can index them directly. MakeRollTween reads the member rather than the return
    // value, so this has to run before it. A point counts as ground within 0.01 of world height 0.
    result.assign(4, Vector3{});
    record.assign(4, Ref<Transform>());
    size_t k = 0;
    for (const Ref<Transform>& p : refVertices) {
        if (!p) continue;
        const Vector3 w = p->position();
        if (std::fabs(w.y) < 0.01f) {
            if (k == 4) {
                // more than four points at ground height: not the box the puzzle is made of
                Log::Warning("BlockRoller " + gameObject()->name + ": more than four reference points on the ground");
                break;
            }
            result[k] = w;
            record[k] = p;
            ++k;
        }
    }
    // The mean of four slots, with unfilled ones counting as the origin, so the centre is only
    // meaningful when four points were found.
    const Vector3 centre = (result[0] + result[1] + result[2] + result[3]) * 0.25f;
    const Transform *back = nullptr, *left = nullptr, *front = nullptr, *right = nullptr;
    for (size_t i = 0; i < k; ++i) {
        const Transform* t = record[i].Get();
        const Vector3 p = t->position();
        const float dz = p.z - centre.z, dx = p.x - centre.x;
        // The 0.01 band keeps a point level with the centre from claiming a side. With a centre at
        // the origin, the left point (-0.5, 0, 0) has dz 0 and is neither back nor front.
        if (static_cast<double>(dz) < -0.01 && (!back || p.z < back->position().z)) back = t;
        if (static_cast<double>(dx) < -0.01 && (!left || p.x < left->position().x)) left = t;
        if (static_cast<double>(dz) > 0.01 && (!front || p.z > front->position().z)) front = t;
        if (static_cast<double>(dx) > 0.01 && (!right || p.x > right->position().x)) right = t;
    }
    if (!back || !left || !front || !right)
        Log::Warning("BlockRoller " + gameObject()->name + ": no ground point on every side; the missing ones read as the origin");
    result = {back ? back->position() : Vector3{}, left ? left->position() : Vector3{},
              front ? front->position() : Vector3{}, right ? right->position() : Vector3{}};
    const Color colours[4] = {Color::White(), Color::Blue(), Color{0, 1, 1, 1}, Color::Red()};
    for (int i = 0; i < 4; ++i) Debug::DrawLine(result[static_cast<size_t>(i)], centre, colours[i], 20);
    return result;
}

void BlockRoller::CalculateNextRotate() {
    const std::vector<Vector3> pts = GetFaceGroundVertices();
    const RotateDir d = dir;
    nextPos = pts[static_cast<size_t>(Index(d))];
    Transform* shadow = NextStepShadow();
    // The shadow starts from the block's present pose each time; turning it from where it last
    // stood would add one landing onto another. Its bounds are read only after the move, because
    // OnCollisionEnter compares against them.
    shadow->SetRotation(transform()->rotation());
    shadow->SetPosition(transform()->position());
    RotateAround(shadow, nextPos, RollRotation(d));
    if (MeshRenderer* r = shadow_meshRenderer.Get()) shadow_bounds = r->bounds();
}

float BlockRoller::CheckBoundsIntersectValue(const Bounds& bd1, const Bounds& bd2) {
    float l[3];
    for (int a = 0; a < 3; ++a) {
        const float c1 = a == 0 ? bd1.center.x : a == 1 ? bd1.center.y : bd1.center.z;
        const float c2 = a == 0 ? bd2.center.x : a == 1 ? bd2.center.y : bd2.center.z;
        const float e1 = a == 0 ? bd1.extents.x : a == 1 ? bd1.extents.y : bd1.extents.z;
        const float e2 = a == 0 ? bd2.extents.x : a == 1 ? bd2.extents.y : bd2.extents.z;
        const float da = std::fabs(c1 - c2);
        const float sa = std::fabs(e1 + e2);
        // The overlap on an axis is the sum of the half sizes less the distance of the centres:
        // half sizes of 0.5 and centres 0.75 apart give 0.25. One gap settles the result at once,
        // which also keeps two negative overlaps from multiplying into a positive one.
        if (da > sa) return 0;
        l[a] = sa - da;
    }
    float v = l[0] == 0 ? 1.f : l[0];
    if (l[1] != 0) v *= l[1];
    if (l[2] != 0) v *= l[2];
    return v == 1.f ? 0.f : v;
}

// ---------------------------------------------------------------- shadow and pivot

Transform* BlockRoller::NextStepShadow() {
    // Created on first need, so callers can use the result without a null test. The new object
    // takes its visibility from isShowShadow, including a value set before it existed.
    if (!shadows) {
        shadows = CreateShadow();
        shadows->gameObject()->SetActive(isShowShadow);
    }
    return shadows.Get();
}

Transform* BlockRoller::CreateShadow() {
    BlockManager* manager = BlockManager::Instance();
    GameObject* go = world()->CreateGameObject(gameObject()->name + "_shadow");
    go->transform()->SetPosition(transform()->position());
    // The shadow hangs on the manager and not on the block, as it must stay at the landing pose
    // while the block rolls toward it.
    go->transform()->SetParent(manager ? manager->transform() : nullptr, true);
    auto* filter = go->AddComponent<MeshFilter>();
    if (meshFilter) filter->mesh = meshFilter->mesh;
    auto* r = go->AddComponent<MeshRenderer>();
    if (manager && manager->shadowMat) r->SetSharedMaterial(manager->shadowMat.Get());
    shadow_meshRenderer = r;
    shadow_bounds = r->bounds();
    return go->transform();
}

void BlockRoller::OnDestroy() {
    // Not being a child of the block, the shadow would outlive it without this.
    if (Transform* s = shadows.Get()) world()->Destroy(s->gameObject());
}

void BlockRoller::SetShadowActive(bool value) {
    isShowShadow = value;
    if (Transform* s = shadows.Get()) s->gameObject()->SetActive(value);
}

void BlockRoller::SetShadowShown(int layer, float alpha, float duration) {
    Transform* s = shadows.Get();
    if (!s) return;
    s->gameObject()->layer = layer;
    if (MeshRenderer* r = shadow_meshRenderer.Get())
        if (Material* m = r->material()) TweenFade(m, alpha, duration);
}

Transform* BlockRoller::TemporaryParent() {
    BlockManager* manager = BlockManager::Instance();
    if (!tempParent && manager && manager->temporaryParent) tempParent = manager->temporaryParent->transform();
    // The pivot is shared, so blocks still rewinding on it are finished before the caller turns or
    // moves it; otherwise they would be dragged along.
    if (manager) manager->ReleaseTemporaryRoot();
    return tempParent.Get();
}

// ---------------------------------------------------------------- roll and undo

void BlockRoller::StartRotate() {
    isRotate = true;
    if (Rigidbody* body = rb.Get()) body->isKinematic = false;
    // This is the pose a blocked or failed move goes back to, and the one a completed roll stores
    // for undo. It has to be read before the block is attached to the pivot.
    currentPos = transform()->position();
    currentRotate = transform()->rotation();
}

Tween BlockRoller::MakeRollTween(RotateDir d, float duration) {
    // a tween kept for its backwards play after a blocked roll is done with now
    if (currentTween.IsActive()) currentTween.Kill();
    // A copy, because TemporaryParent runs pending ends, and an end belonging to this block would
    // recompute the member list.
    const std::vector<Vector3> pts = result;
    Transform* pivot = TemporaryParent();
    if (!pivot) {
        Log::Error("BlockRoller " + gameObject()->name + ": the block manager has no pivot; the block cannot roll");
        return Tween();
    }
    // The pivot is reset while the block is still detached, so the block does not move with it.
    // Starting from identity also makes q the whole turn of the tween.
    pivot->SetRotation(Quaternion::Identity());
    pivot->SetPosition(pts[static_cast<size_t>(Index(d))]);
    // where the roll lands: the quarter turn of the pose it begins at, about the pivot, once
    const Vector3 pivotPoint = pts[static_cast<size_t>(Index(d))];
    const Quaternion q = RollRotation(d);
    // Example: a unit cube at (0, 0.5, 0) rolling left about (-0.5, 0, 0) has the offset (0.5,
    // 0.5, 0), which turns into (-0.5, 0.5, 0) and lands at (-1, 0.5, 0).
    landPos_ = pivotPoint + q * (transform()->position() - pivotPoint);
    landRot_ = SnapQuarterTurns(q * transform()->rotation());
    transform()->SetParent(TemporaryParent(), true);
    // kept when it ends, so that a block met in the last stretch can still play it backwards
    return TweenRotate(TemporaryParent(), q, duration).SetEase(Ease::InCirc).SetAutoKill(false).SetOwner(this);
}

void BlockRoller::TweenEnded(void (BlockRoller::*end)()) {
    PhysicsWorld* physics = world() ? world()->FindService<PhysicsWorld>() : nullptr;
    if (!physics) {
        (this->*end)();
        return;
    }
    // The physics step of the next frame sweeps the block through the rest of its way; only when
    // the steps have simulated this pose, with no block met, does the move end.
    waitingEnd_ = true;
    // The ticket ties the callback to this one wait. If a contact cancels the wait and a later
    // move starts another, the flag is true again, but the old callback still carries the lower
    // number and does nothing.
    const int ticket = ++waitTicket_;
    // Held as a Ref because the block may be destroyed before the physics step reports.
    Ref<BlockRoller> self(this);
    physics->AfterPosesSimulated([self, ticket, end] {
        BlockRoller* b = self.Get();
        if (!b || !b->waitingEnd_ || b->waitTicket_ != ticket) return;
        b->waitingEnd_ = false;
        (b->*end)();
    });
}

void BlockRoller::Rotate() {
    if (isRotate) return;
    // The order matters: the pose is saved and the ground points are found while the block is
    // still at rest under its own parent, and only then does MakeRollTween attach it.
    StartRotate();
    undoing_ = false;
    GetFaceGroundVertices();
    currentTween = MakeRollTween(dir, rotation_duration);
    // An inactive tween means there was no pivot. The block returns to its saved pose and the roll
    // is not counted.
    if (!currentTween.IsActive()) {
        DoneRotate(true);
        return;
    }
    currentTween.OnComplete([this] { TweenEnded(&BlockRoller::RollCompleted); });
}

void BlockRoller::RollCompleted() {
    Log::Info("OnComplete!");
    currentTween.Kill();
    // One starting pose is stored for each completed roll, beside the entry pushed on the
    // manager's undo stack below.
    rolledFrom_.emplace_back(currentPos, currentRotate);
    Finish(&landPos_, &landRot_);
    BlockManager* manager = BlockManager::Instance();
    if (manager) {
        manager->rotatedBlockRollers.push_back(Ref<BlockRoller>(this));
        Log::Info("---------------" + std::to_string(manager->rotatedBlockRollers.size()));
    }
    currentRotateCount += 1;
    // Only an exact match counts: with a target of 3 the flag is set after the third roll, cleared
    // by a fourth and set again when that one is undone.
    isRotateRightPosition = currentRotateCount == targetRotateCount;
    // Clicks are enabled before the event is raised, since the manager's victory check listens to
    // it and switches them off again. The count and flag above must also be final by then, because
    // that check reads the flag.
    if (ClickCheckPanel* panel = ClickCheckPanel::Instance()) panel->isCanHitRay = true;
    OnRotateFinshed.Invoke();
}

void BlockRoller::DoneRotate(bool isRewind) {
    if (isRewind) Finish(&currentPos, &currentRotate);
    else Finish(nullptr, nullptr);
}

void BlockRoller::Finish(const Vector3* pos, const Quaternion* rot) {
    isRotate = false;
    waitingEnd_ = false;
    if (Rigidbody* body = rb.Get()) body->isKinematic = true;
    transform()->SetParent(recordRoot.Get(), true);
    // The pose is put after the re-attach, so it is the given one exactly rather than one composed
    // again through the pivot.
    if (pos) transform()->SetPosition(*pos);
    if (rot) transform()->SetRotation(*rot);
    // Runs after the pose is set, because the landing is predicted from the block's transform. The
    // blocks let through are then forgotten, as they were judged against the landing of the move
    // now over.
    CalculateNextRotate();
    ignoreDict.clear();
}

void BlockRoller::BackToLastRotate() {
    if (isRotate) return;
    StartRotate();
    undoing_ = true;
    GetFaceGroundVertices();
    const std::vector<Vector3> pts = result;
    // A roll to the left (1) is taken back by a roll to the right (3), over what is now the right
    // ground point.
    dir = FlipAxis(dir);
    SetShadowShown(ProjectSettings::LayerNumber("Invisible"), 0.f, 0.f);
    // Moves the faded-out shadow to where the undo will land, so that contacts on the way are
    // judged against that place.
    CalculateNextRotate();
    result = pts;  // the pivot is a point of the pose before the undo
    currentTween = MakeRollTween(dir, kUndoDuration);
    if (!currentTween.IsActive()) {
        // The direction is restored before DoneRotate, which predicts the next landing from it.
        dir = FlipAxis(dir);
        DoneRotate(true);
        return;
    }
    // an undo lands where the roll it takes back began
    if (!rolledFrom_.empty()) {
        // Replaces the landing MakeRollTween has just computed, so it must come after that call.
        // Reusing the stored pose returns the block exactly, with no rounding from turning there
        // and back.
        landPos_ = rolledFrom_.back().first;
        landRot_ = rolledFrom_.back().second;
    }
    currentTween.OnComplete([this] { TweenEnded(&BlockRoller::UndoCompleted); });
}

void BlockRoller::UndoCompleted() {
    Log::Info("OnComplete!");
    currentTween.Kill();
    // Removed only once the undo has completed; a blocked undo keeps the entry for the next try.
    if (!rolledFrom_.empty()) rolledFrom_.pop_back();
    Finish(&landPos_, &landRot_);
    if (currentRotateCount > 0) currentRotateCount -= 1;
    isRotateRightPosition = currentRotateCount == targetRotateCount;
    dir = FlipAxis(dir);
    SetShadowShown(ProjectSettings::LayerNumber("Default"), kShadowAlpha, 0.3f);
    // Needed a second time: Finish predicted with the reversed direction, and the shadow must show
    // the next forward roll.
    CalculateNextRotate();
    BlockManager* manager = BlockManager::Instance();
    Log::Info("---------------Back" + std::to_string(manager ? manager->rotatedBlockRollers.size() : 0));
    if (ClickCheckPanel* panel = ClickCheckPanel::Instance()) {
        panel->SetUndoButtonEnableValue(true);
        panel->isCanHitRay = true;
    }
    OnRotateFinshed.Invoke();
}

// ---------------------------------------------------------------- contacts

void BlockRoller::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag("RollerBlock")) return;
    // A block at rest only raises its event; the tests below apply to a block that is rolling.
    if (!isRotate) {
        OnHitWhenStay.Invoke();
        Log::Info("---------------rotatedBlockRollers" + other->name);
        return;
    }
    // A block already judged to be out of the way is not tested again during the same move.
    if (ignoreDict.count(other)) return;
    const MeshRenderer* otherRenderer = other->GetComponent<MeshRenderer>();
    const Bounds ob = otherRenderer ? otherRenderer->bounds() : Bounds{other->transform()->position(), {}};
    // What counts is the landing place, not the contact itself: a block brushed during the swing
    // but clear of the shadow's box is let through. A block without a renderer is treated as a
    // point at its position.
    const float value = CheckBoundsIntersectValue(ob, shadow_bounds);
    Log::Info("---Hit " + other->name + " ==> iValue ==>" + FloatText(value));
    const bool hit = Intersects(ob, shadow_bounds);
    if (value > 0.0001f && hit) {
        Log::Info("------" + other->name + " Blocked");
        // a block met while the end waits for the physics step: the move does not end
        waitingEnd_ = false;
        if (MaterialAnimation* flash = other->GetComponent<MaterialAnimation>()) flash->PlayDefaultAnimation(false);
        OnHitWhenRotating.Invoke();
        currentTween.Pause();
        if (BlockManager* manager = BlockManager::Instance()) {
            Ref<BlockRoller> self(this);
            // Lets another block that needs the pivot finish this one early through
            // TemporaryParent. The Ref makes the entry harmless if this block is destroyed first.
            manager->doneList.push_back([self] {
                if (BlockRoller* b = self.Get()) b->DoneRotate();
            });
        }
        if (Rigidbody* body = rb.Get()) body->isKinematic = true;
        currentTween.SetAutoKill(false);
        currentTween.OnRewind([this] { Rewound(); });
        currentTween.PlayBackwards();
        return;
    }
    Log::Info("------" + other->name + " Passed");
    ignoreDict[other] = true;
}

void BlockRoller::Rewound() {
    Log::Info("OnRewind!");
    BlockManager* manager = BlockManager::Instance();
    // The entries are dropped here because ReleaseTemporaryRoot runs them without removing them.
    if (manager) manager->doneList.clear();
    if (undoing_) {
        // A blocked undo leaves the block as it was before the undo: its own direction, its shadow
        // shown, its roll back on the undo stack and the undo button shown again.
        undoing_ = false;
        dir = FlipAxis(dir);
        SetShadowShown(ProjectSettings::LayerNumber("Default"), kShadowAlpha, 0.3f);
        // The manager popped the block when the undo began. The stored starting pose was never
        // removed, so putting the block back keeps both records in step; the roll count has not
        // changed either.
        if (manager) manager->rotatedBlockRollers.push_back(Ref<BlockRoller>(this));
        if (ClickCheckPanel* panel = ClickCheckPanel::Instance()) panel->SetUndoButtonEnableValue(true);
    }
    // Comes after the direction is restored, since it also predicts the next landing. Clicks are
    // accepted again only once the block is back in its saved pose.
    DoneRotate(true);
    if (ClickCheckPanel* panel = ClickCheckPanel::Instance()) panel->isCanHitRay = true;
}

// ---------------------------------------------------------------- debug drawing

void BlockRoller::DrawFaceGroundLine(bool rotate) {
    Init();
    const std::vector<Vector3> pts = GetFaceGroundVertices();
    for (int i = 0; i < 4; ++i) {
        // With rotate set, the edge the next roll will turn over is drawn green and the others
        // red.
        const Color c = rotate && i == Index(dir) ? Color::Green() : Color::Red();
        Debug::DrawLine(pts[static_cast<size_t>(i)] + drawHelper[i], pts[static_cast<size_t>(i)] - drawHelper[i], c, 10);
    }
}
