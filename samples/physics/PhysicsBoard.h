// The physics sample's play: a click on the floor, the pad or the pile drops a ball from above that
// point, Space throws one from the camera at the pile; a ball through the ring over the pad lights
// the ring and counts, and `goal` of them open the done screen, whose "Again" button clears the
// balls and starts over. The ring is a trigger with a ScoreRing beside it.
#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Camera;
class GameObject;
class TextLabel;
class Transform;

class PhysicsBoard : public Component {
    SALON_TYPE(PhysicsBoard)
public:
    Ref<Camera> sceneCamera;
    Ref<GameObject> ballTemplate;
    Ref<Transform> ballRoot;  // where dropped balls live
    Ref<TextLabel> statusText;
    Ref<GameObject> doneScreen;
    int goal = 3;
    float dropHeight = 7;
    float throwSpeed = 14;
    int maxBalls = 24;  // the oldest goes when more are about

    void Update() override;
    void Score();
    void Again();

    int scored = 0, dropped = 0;

private:
    void Spawn(Vector3 at, Vector3 velocity);
    void ShowStatus();
    std::vector<Ref<GameObject>> balls_;
};

// The ring's trigger: each ball entering it lights the ring (its "Lit" child, for `glow` seconds)
// and tells the board; balls of the board's own count, the scene's first ball does not.
class ScoreRing : public Component {
    SALON_TYPE(ScoreRing)
public:
    Ref<PhysicsBoard> board;
    Ref<GameObject> lit;
    float glow = 0.6f;

    void OnTriggerEnter(Collider* other) override;
    void Update() override;

private:
    float left_ = 0;
};
