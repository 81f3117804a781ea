// Reference points of the salon and a move-and-turn tween for any object.
#pragma once
#include <functional>
#include <vector>

#include "kit/services/SingletonMono.h"
#include "platform/object/Object.h"

class Transform;

class ScenePointManager : public SingletonMono<ScenePointManager> {
    SALON_TYPE(ScenePointManager)
public:
    static ScenePointManager* Instance() { return SingletonMono<ScenePointManager>::Instance.Get(); }

    std::vector<Ref<Transform>> _customerPoints;

    // Moves and turns `move` to `target`'s world pose over `duration`, then calls the callback.
    void MoveToTargePoint(Transform* move, Transform* target, float duration = 1,
                          std::function<void()> callback = nullptr);
};
