// A follower keeps its object's graphic at its source's alpha, and follows with the graphic the
// object has now once the one it followed with is gone.
#include <gtest/gtest.h>

#include "kit/feedback/AlphaFollower.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Image.h"
#include "support/Harness.h"

TEST(AlphaFollower, FollowsWithTheObjectsGraphicEvenAfterItIsReplaced) {
    Harness h;
    GameObject* src = h.world().CreateGameObject("Source", nullptr, true);
    auto* source = src->AddComponent<Image>();
    GameObject* go = h.world().CreateGameObject("Ring", nullptr, true);
    auto* first = go->AddComponent<Image>();
    go->AddComponent<AlphaFollower>()->source = source;

    source->SetAlpha(0.25f);
    h.Frames(1);
    EXPECT_FLOAT_EQ(first->color.a, 0.25f);
    source->SetAlpha(0.5f);
    h.Frames(1);
    EXPECT_FLOAT_EQ(first->color.a, 0.5f);

    h.world().Destroy(first);
    h.Frames(1);
    auto* second = go->AddComponent<Image>();
    second->SetAlpha(1.f);
    source->SetAlpha(0.75f);
    h.Frames(1);
    EXPECT_FLOAT_EQ(second->color.a, 0.75f) << "the new graphic follows";
}
