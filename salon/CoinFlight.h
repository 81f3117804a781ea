// Coins that fly from a guest's floating reward to the gold counter: a few pooled pictures on the
// upgrade screen leave the reward one after another on a curve and all land when the reward's
// gold is credited (GoldHUD: half a second after it shows), where the counter punches. Only the
// pictures and the counter's scale move: when and how the purse's number changes is GoldHUD's.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Image;
class RectTransform;
class Transform;
class World;

class CoinFlight : public Component {
    SALON_TYPE(CoinFlight)
public:
    std::vector<Ref<Image>> coins;  // children of this screen-space rectangle, reused in turn
    Ref<RectTransform> target;      // where they land: the counter's coin
    Ref<Transform> punch;           // what punches on landing: the counter
    int perReward = 3;
    float stagger = 0.08f;  // between two coins' starts
    float punchScale = 1.15f, punchTime = 0.22f;

    void Awake() override;
    // The coins' flights read this component's paths: they end with it.
    void OnDestroy() override;
    // Sends coins from the world point `from` so that the last lands `flight` seconds from now.
    void Launch(Vector3 from, float flight);
    // The world's coin flight, if its upgrade screen has one.
    static CoinFlight* Of(World& world);

private:
    // One coin's flight: where it goes, read by its tween each frame. The tween holds only the
    // entry's number, small enough to be kept without an allocation; the entries are a ring
    // far longer than the coins that can be in the air at once (a few per payment, half a second).
    struct Path {
        RectTransform* rt = nullptr;
        Image* img = nullptr;
        Vector2 start, end, bend;
    };
    static constexpr size_t kPaths = 64;
    void Fly(size_t path, float t) const;

    size_t next_ = 0;
    size_t nextPath_ = 0;
    std::vector<Path> paths_;
};
