/*
 * Sends reward coins along curves to the counter. Launch turns the world point and the counter's
 * centre into points of this component's own rectangle, writes one path entry per coin and starts
 * a tween that hands its progress to Fly. Fly reads the entry by number and sets the picture's
 * position, scale and alpha. A picture at rest is hidden by alpha 0, not by deactivation.
 */
#include "salon/CoinFlight.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/render/Camera.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

SALON_REGISTER(CoinFlight, Component) {
    t.Field("coins", &CoinFlight::coins);
    t.Field("target", &CoinFlight::target);
    t.Field("punch", &CoinFlight::punch);
    t.Field("perReward", &CoinFlight::perReward);
    t.Field("stagger", &CoinFlight::stagger);
    t.Field("punchScale", &CoinFlight::punchScale);
    t.Field("punchTime", &CoinFlight::punchTime);
}

CoinFlight* CoinFlight::Of(World& world) {
    CoinFlight* f = world.FindObjectOfType<CoinFlight>();
    // A disabled component counts as absent, so callers only need a null check.
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

void CoinFlight::Awake() {
    for (const auto& c : coins)
        if (Image* img = c.Get()) img->color.a = 0;
    paths_.resize(kPaths);
}

void CoinFlight::OnDestroy() {
    // The engine is only looked up, and without one there is nothing to end. Each tween captured
    // `this` and has its picture as target, which is how it is found here.
    TweenEngine* tweens = world() ? world()->FindService<TweenEngine>() : nullptr;
    if (!tweens) return;
    for (const auto& c : coins)
        if (Image* img = c.Get()) tweens->KillTweensOf(img);
}

void CoinFlight::Fly(size_t path, float t) const {
    const Path& p = paths_[path];
    // A quadratic Bezier: at t = 0.5 the weights are 0.25, 0.5 and 0.25, so the coin is drawn
    // towards `bend` without reaching it. Meanwhile the scale falls from 1.1 to 0.75, and at t = 1
    // the coin vanishes.
    const float u = 1 - t;
    p.rt->SetAnchoredPosition(p.start * (u * u) + p.bend * (2 * u * t) + p.end * (t * t));
    p.rt->SetLocalScale(Vector3{1, 1, 1} * (1.1f - 0.35f * t));
    p.img->color.a = t < 1 ? 1.f : 0.f;
}

void CoinFlight::Launch(Vector3 from, float flight) {
    auto* area = dynamic_cast<RectTransform*>(transform());
    RectTransform* to = target.Get();
    Camera* cam = Camera::main();
    // The empty check also protects the modulo by coins.size() below.
    if (!area || !to || !cam || coins.empty()) return;
    Vector2 start, end;
    const Vector3 s = cam->WorldToScreenPoint(from);
    const Rect r = to->ScreenRect();
    // A point at or behind the camera has no usable screen position, so neither coins nor punch
    // are started.
    if (s.z <= 0 || !area->ScreenPointToLocalPoint({s.x, s.y}, start) ||
        !area->ScreenPointToLocalPoint({r.x + r.width / 2, r.y + r.height / 2}, end))
        return;
    const int n = std::max(1, perReward);
    for (int k = 0; k < n; ++k) {
        // The counter advances past an empty slot too, so one missing picture costs one coin and
        // does not block the rest.
        Image* img = coins[next_++ % coins.size()].Get();
        auto* rt = img ? dynamic_cast<RectTransform*>(img->transform()) : nullptr;
        if (!rt) continue;
        // With stagger 0.08 and flight 0.5 the delays are 0, 0.08 and 0.16 s. The cap at half the
        // flight leaves even the last of many coins 0.25 s in the air.
        const float delay = std::min(stagger * k, flight * 0.5f);
        // a curve bending out to one side and the other in turn, then straight in to the counter
        const Vector2 bend = (start + end) * 0.5f + Vector2{(k % 2 ? 1.f : -1.f) * 140.f * (k + 1) / n, 60.f};
        rt->SetAnchoredPosition(start);
        // Covers a Launch that comes before Awake has sized the ring.
        if (paths_.size() != kPaths) paths_.resize(kPaths);
        const size_t path = nextPath_++ % kPaths;
        paths_[path] = Path{rt, img, start, end, bend};
        // Running for `flight - delay` after the delay makes all coins land together at `flight`.
        Tween::To(
            img, [] { return 0.f; }, [this, path](float t) { Fly(path, t); }, 1.f, flight - delay)
            .SetDelay(delay)
            .SetEase(Ease::InQuad);
    }
    if (Transform* p = punch.Get()) {
        // The punch starts at the landing: with punchTime 0.22 the counter grows for 0.088 s and
        // settles back to scale 1 in 0.132 s.
        Sequence seq = Sequence::Create(this);
        seq.Insert(flight, TweenScale(p, punchScale, punchTime * 0.4f).SetEase(Ease::OutQuad));
        seq.Insert(flight + punchTime * 0.4f, TweenScale(p, 1.f, punchTime * 0.6f).SetEase(Ease::OutBack));
    }
}
