// The set-up and the input of a block-rolling level: opens the check screen, gives it the camera,
// binds the undo button to the manager's undo and hands the level's blocks to the manager. A press
// that lands on the check screen's surface (not on a button) casts the camera's ray through the
// pointer and, when the check screen allows a new roll (`isCanHitRay`), asks the manager to roll
// the block it hits. The undo button is heeded under the same permission, so an undo never starts
// while a roll is still on the shared pivot.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class BlockRoller;
class CarSite;
class Camera;
class GameObject;

class PuzzleBoard : public Component {
    SALON_TYPE(PuzzleBoard)
public:
    std::vector<Ref<BlockRoller>> blocks;
    std::vector<Ref<GameObject>> shadows;  // further shadow objects, hidden at victory
    Ref<Camera> sceneCamera;
    // The level's parking spot: it blinks when a roll is bounced and turns gold at victory.
    Ref<CarSite> parking;
    // The size of the blocks' shadows against the blocks (a little under 1).
    float shadowScale = 1.f;

    void Start() override;
    void Update() override;

    // The press at `screenPos` (pixels from the lower-left corner), as the input reads it.
    void PressAt(Vector2 screenPos);
    // The undo button's action.
    void Undo();

    // What the player's input did, for the sample's probe.
    int rollsAsked = 0;
    int undosAsked = 0;
    int pressesRefused = 0;  // presses while a roll or an undo was under way

private:
    void OnBounced();
    bool bound_ = false;
    bool solvedShown_ = false;
    int victoriesBefore_ = 0;  // the manager's count when this board began (it outlives boards)
};
