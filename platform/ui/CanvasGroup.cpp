/*
 * Folds the enabled groups of an object and its ancestors into one state, starting at the root and
 * ending at the object itself.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(CanvasGroup, Component) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::Apply(const GameObject* go, State& state) {
    for (const auto& c : go->components()) {
        auto* g = ComponentCast::To<const CanvasGroup>(c.get());
        if (!g || !g->enabled()) continue;
        // The reset comes before the group's own values, which therefore still count: under a
        // parent alpha of 0.5, an ignoring group of 0.8 gives 0.8, not 0.4.
        if (g->ignoreParentGroups) state = State{};
        state.alpha *= g->alpha;
        state.interactable = state.interactable && g->interactable;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
}

namespace {
void ApplyFromRoot(const GameObject* go, CanvasGroup::State& s) {
    if (!go) return;
    ApplyFromRoot(go->ParentObject(), s);  // top-down, so a group ignoring its parents cuts them off
    CanvasGroup::Apply(go, s);
}
}  // namespace

// A null object leaves the default state: opaque, interactable and blocking.
CanvasGroup::State CanvasGroup::Combined(const GameObject* go) {
    State s;
    ApplyFromRoot(go, s);
    return s;
}
