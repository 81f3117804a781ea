/*
 * Moves the body over the floor each frame and passes its death on to the level. Keys take
 * precedence over the held pointer; either way the step is limited by speed and frame time, and
 * the result is clamped to the bounds before it is written back. Once the health object reads
 * Dead, Update does nothing more.
 */
#include "samples/combat_arena/ArenaPlayer.h"

#include <algorithm>
#include <cmath>

#include "kit/combat/HealthObject.h"
#include "kit/services/OriginScene.h"
#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/Time.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"

SALON_REGISTER(ArenaPlayer, Component) {
    t.Field("speed", &ArenaPlayer::speed);
    t.Field("boundsMin", &ArenaPlayer::boundsMin);
    t.Field("boundsMax", &ArenaPlayer::boundsMax);
}

void ArenaPlayer::Start() {
    health = GetComponent<HealthObject>();
    if (health) health->OnDead.Add(this, &ArenaPlayer::OnPlayerDead);
}

void ArenaPlayer::OnPlayerDead(HealthObject*) {
    if (OriginScene* scene = GetComponentInParent<OriginScene>()) scene->EmiiterSignalWithString("Fail");
}

void ArenaPlayer::Update() {
    if (health && health->healthStatu == HealthStatu::Dead) return;
    Vector3 move{0, 0, 0};
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A)) move.x -= 1;
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D)) move.x += 1;
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W)) move.z += 1;
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S)) move.z -= 1;
    Transform* t = transform();
    Vector3 pos = t->position();
    const float reach = speed * Time::deltaTime();
    // Cleared every live frame, so it is true only while the pointer yields a floor point; goal
    // keeps its last value.
    following = false;
    if (move.x != 0 || move.z != 0) {
        // Normalising keeps diagonals at the same speed: W with D gives (1, 0, 1), length 1.41,
        // scaled to 1. Opposite keys cancel out and leave the turn to the pointer.
        pos = pos + move.Normalized() * reach;
    } else if (Input::GetMouseButton(0)) {
        // the floor point under the pointer, on the plane of the body's own height
        if (Camera* cam = Camera::main()) {
            Ray ray = cam->ScreenPointToRay(Input::mousePosition());
            // A nearly level ray would divide by almost zero.
            if (std::fabs(ray.direction.y) > 1e-4f) {
                const float d = (pos.y - ray.origin.y) / ray.direction.y;
                // With the camera at height 10, the body at 0.5 and a direction y of -0.95, d is
                // 10. A negative d puts the plane behind the ray's origin.
                if (d > 0) {
                    goal = ray.GetPoint(d);
                    following = true;
                    Vector3 to{goal.x - pos.x, 0, goal.z - pos.z};
                    const float left = to.Magnitude();
                    // The smaller of the two stops the body on the goal: with reach 0.08 and 0.05
                    // left, it moves 0.05.
                    if (left > 1e-4f) pos = pos + to * (std::min(reach, left) / left);
                }
            }
        }
    }
    pos.x = std::clamp(pos.x, boundsMin.x, boundsMax.x);
    // The bounds are Vector2, so their y holds the limit for z.
    pos.z = std::clamp(pos.z, boundsMin.y, boundsMax.y);
    t->SetPosition(pos);
}
