/*
 * Turns clicks and the Space key into balls and counts the ones that pass the ring. Update picks a
 * position and velocity, and Spawn creates the ball under ballRoot and keeps it in balls_.
 * ScoreRing recognises a counted ball by that parent and calls Score, which opens the done screen
 * at the goal. While that screen is active, input and scoring both stop; Again hides it and clears
 * the round.
 */
#include "samples/physics/PhysicsBoard.h"

#include <string>

#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"

SALON_REGISTER(PhysicsBoard, Component) {
    t.Field("sceneCamera", &PhysicsBoard::sceneCamera);
    t.Field("ballTemplate", &PhysicsBoard::ballTemplate);
    t.Field("ballRoot", &PhysicsBoard::ballRoot);
    t.Field("statusText", &PhysicsBoard::statusText);
    t.Field("doneScreen", &PhysicsBoard::doneScreen);
    t.Field("goal", &PhysicsBoard::goal);
    t.Field("dropHeight", &PhysicsBoard::dropHeight);
    t.Field("throwSpeed", &PhysicsBoard::throwSpeed);
    t.Field("maxBalls", &PhysicsBoard::maxBalls);
    t.Method("Again", &PhysicsBoard::Again);
}

SALON_REGISTER(ScoreRing, Component) {
    t.Field("board", &ScoreRing::board);
    t.Field("lit", &ScoreRing::lit);
    t.Field("glow", &ScoreRing::glow);
}

void PhysicsBoard::Update() {
    const bool done = doneScreen && doneScreen->activeSelf();
    Camera* cam = sceneCamera.Get();
    if (!cam || done) return;
    if (Input::GetMouseButtonDown(0)) {
        // a press on a button (the sound button) is the button's
        if (EventSystem* es = EventSystem::current(); es && es->IsPointerOverGameObject()) return;
        RaycastHit hit;
        // Only x and z of the hit are kept: a hit at (1, 0.4, 2) with dropHeight 7 drops from (1,
        // 7, 2), however high the pile is. A ray that hits nothing within 100 units drops no ball.
        if (Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit, 100.f, Physics::AllLayers, false))
            Spawn({hit.point.x, dropHeight, hit.point.z}, {0, 0, 0});
    }
    if (Input::GetKeyDown(KeyCode::Space)) {
        const Transform* t = cam->transform();
        Spawn(t->position() + t->forward() * 2.f, t->forward() * throwSpeed + Vector3{0, 3, 0});
    }
}

void PhysicsBoard::Spawn(Vector3 at, Vector3 velocity) {
    if (!ballTemplate) return;
    GameObject* ball = world()->Instantiate(*ballTemplate, ballRoot.Get());
    ball->transform()->SetPosition(at);
    if (auto* body = ball->GetComponent<Rigidbody>()) body->SetVelocity(velocity);
    balls_.push_back(ball);
    ++dropped;
    // Runs after the push, so with maxBalls 24 the 25th ball removes the first. The entry is
    // erased even when its ball is already gone, which keeps the loop moving towards its end.
    while (static_cast<int>(balls_.size()) > maxBalls) {
        if (GameObject* old = balls_.front().Get()) world()->Destroy(old);
        balls_.erase(balls_.begin());
    }
    ShowStatus();
}

void PhysicsBoard::Score() {
    if (doneScreen && doneScreen->activeSelf()) return;
    ++scored;
    ShowStatus();
    if (scored >= goal && doneScreen) doneScreen->SetActive(true);
}

void PhysicsBoard::Again() {
    for (const Ref<GameObject>& b : balls_)
        if (GameObject* ball = b.Get()) world()->Destroy(ball);
    balls_.clear();
    // The dropped count is left alone, so the ball total in the status text runs on across rounds
    // while the score restarts.
    scored = 0;
    if (doneScreen) doneScreen->SetActive(false);
    ShowStatus();
}

void PhysicsBoard::ShowStatus() {
    if (TextLabel* t = statusText.Get())
        t->text = "Through the ring: " + std::to_string(scored) + " / " + std::to_string(goal) + "   Balls: " +
                  std::to_string(dropped);
}

void ScoreRing::OnTriggerEnter(Collider* other) {
    // the player's balls only (the scene's own first ball shows the ring without counting)
    PhysicsBoard* b = board.Get();
    if (!other || !b || !b->ballRoot || other->gameObject()->transform()->parent() != b->ballRoot.Get()) return;
    // Set afresh at each counted entry, so a second ball during the glow restarts the full time
    // instead of adding to it.
    left_ = glow;
    if (GameObject* l = lit.Get()) l->SetActive(true);
    b->Score();
}

void ScoreRing::Update() {
    if (left_ <= 0) return;
    left_ -= world()->deltaTime;
    if (left_ <= 0)
        if (GameObject* l = lit.Get()) l->SetActive(false);
}
