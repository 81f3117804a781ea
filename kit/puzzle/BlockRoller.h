// One block of the block-rolling puzzle: a box standing on the ground plane (world height 0) that
// tips over one of its bottom edges by a quarter turn in its own fixed direction. Ahead of every
// roll it keeps a copy of itself, its shadow, posed where the next roll puts it; while it rolls,
// the shadow's box is what other blocks are judged against. A roll into a block whose box overlaps
// the shadow's box is played backwards; one that only grazes another block goes on. Finished rolls
// go onto the block manager's undo stack.
//
// A block is moved only by a rotation tween of the manager's shared pivot, to which it is attached
// for the length of a roll. Its body is kinematic at rest and non-kinematic while rolling, so that
// contacts are reported; it follows its transform, so physics never moves it. The physics step runs
// before the tweens, so a roll's end waits until the steps have simulated its last pose: the last
// stretch of the roll, where the eased rotation turns fastest, is judged like the rest at every
// frame step. A finished roll lands on its exact quarter turn, and an undo on the very pose its
// roll began at, so rolls and undos never drift.
//
// Geometry the block assumes: its reference points (`refVertices`) are children at the midpoints
// of the mesh's axis-parallel edges, exactly four of them at ground height whenever it rests.
#pragma once
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Event.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Tween.h"

class GameObject;
class MeshFilter;
class MeshRenderer;
class Rigidbody;
class Transform;
struct Collision;

using BlockRollerDelegate = Event<>;

class BlockRoller : public Component {
    SALON_TYPE(BlockRoller)
public:
    enum class RotateDir : int { Up = 0, Right = 1, Down = 2, Left = 3 };

    // ---- Settings
    bool isEditorMode = false;  // DrawVertices builds the points but keeps refVertices as set
    bool isShowShadow = true;
    float rotation_duration = 0.5f;  // seconds of a forward roll
    RotateDir dir = RotateDir::Up;
    std::vector<Ref<Transform>> refVertices;

    // ---- Callbacks and counters
    BlockRollerDelegate OnHitWhenRotating;  // a roll of this block was blocked
    BlockRollerDelegate OnHitWhenStay;      // a block touched this one while it rests
    BlockRollerDelegate OnRotateFinshed;    // after a completed roll and a completed undo
    int targetRotateCount = 0;
    int currentRotateCount = 0;  // completed rolls minus completed undos, never below 0
    bool isRotateRightPosition = false;

    void Awake() override;  // the rigid body the block needs, added when its object has none
    void Start() override;  // first activation: set-up, the next step, the count at 0
    void OnCollisionEnter(const Collision& collision) override;
    // The shadow lives under the manager, outside the block: it goes with the block.
    void OnDestroy() override;

    void Init();
    // Builds a reference point at each axis-parallel edge midpoint of the mesh (an editor command).
    void DrawVertices();
    static bool Vector3MatchLine(Vector3 pos1, Vector3 pos2);
    GameObject* CreateMiddelPointInstance(Vector3 p1, Vector3 p2, int index);
    // The four ground points, indexed by direction: back, left, front, right.
    std::vector<Vector3> GetFaceGroundVertices();
    void CalculateNextRotate();

    Transform* TemporaryParent();
    Transform* NextStepShadow();
    Transform* CreateShadow();
    void SetShadowActive(bool value);

    void Rotate();
    void BackToLastRotate();
    void StartRotate();
    void DoneRotate() { DoneRotate(false); }
    void DoneRotate(bool isRewind);

    // The product of the non-zero overlap lengths of two boxes (0 when apart, and 0 for exactly 1).
    static float CheckBoundsIntersectValue(const Bounds& bd1, const Bounds& bd2);
    static RotateDir FlipAxis(RotateDir d);
    void DrawFaceGroundLine(bool rotate = false);

    // The pivot, axis and angle (degrees) of a roll in direction d, as the tables give them.
    static Vector3 AxisOf(RotateDir d);
    static int SignOf(RotateDir d);

    // ---- Read by the sample's probe and the tests
    bool isRotating() const { return isRotate; }
    bool isWaitingForPhysics() const { return waitingEnd_; }
    Vector3 nextPivot() const { return nextPos; }
    const Bounds& shadowBounds() const { return shadow_bounds; }
    Transform* shadowTransform() const { return shadows.Get(); }
    Tween tween() const { return currentTween; }

private:
    Tween MakeRollTween(RotateDir d, float duration);
    // The roll's (or undo's) tween has ended: its end step runs once physics has seen the end pose.
    void TweenEnded(void (BlockRoller::*end)());
    void RollCompleted();
    void UndoCompleted();
    void Rewound();
    // The end of a roll, an undo or a rewind: back on the block's own parent at `pose` when given.
    void Finish(const Vector3* pos, const Quaternion* rot);
    void SetShadowShown(int layer, float alpha, float duration);

    Ref<MeshFilter> meshFilter;
    Ref<MeshRenderer> meshRenderer;
    Ref<MeshRenderer> shadow_meshRenderer;
    Ref<Rigidbody> rb;
    std::vector<Vector3> result;
    std::vector<Ref<Transform>> record;
    Ref<Transform> recordRoot;
    Bounds bounds;
    Bounds shadow_bounds;
    Vector3 drawHelper[4];
    Ref<Transform> tempParent;
    Ref<Transform> shadows;
    Vector3 nextPos;
    Vector3 currentPos;
    Quaternion currentRotate = Quaternion::Identity();
    bool isInit = false;
    bool isRotate = false;
    bool undoing_ = false;  // the move under way is an undo
    bool waitingEnd_ = false;  // the tween has ended; the end step waits for the physics step
    int waitTicket_ = 0;       // tells a stale wait from the current one
    // where the move under way lands: a roll's exact quarter turn, an undo's recorded start pose
    Vector3 landPos_;
    Quaternion landRot_ = Quaternion::Identity();
    // the pose each completed roll began at, latest last: where its undo lands
    std::vector<std::pair<Vector3, Quaternion>> rolledFrom_;

    std::map<std::tuple<float, float, float>, bool> m_Vertices;
    Tween currentTween;
    std::unordered_map<const GameObject*, bool> ignoreDict;
};
