// Opacity and interactivity of a whole UI subtree. Groups combine down the hierarchy (alphas
// multiply, flags must all be on) until a group that ignores its parents. A widget takes the
// pointer only inside groups that are both interactable and blocking.
#pragma once
#include "platform/object/Component.h"

class GameObject;

class CanvasGroup : public Component {
    SALON_TYPE(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool Takes() const { return interactable && blocksRaycasts; }
    };
    // `state` as it continues below `go`, from the state above it.
    static void Apply(const GameObject* go, State& state);
    // The combined state of every group at or above `go`.
    static State Combined(const GameObject* go);
};
