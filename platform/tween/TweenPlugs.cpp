// The value side of leaf tweens: what each kind reads when it starts and writes at each update.
#include <cmath>
#include <variant>

#include "platform/object/Transform.h"
#include "platform/render/Light.h"
#include "platform/scene/Material.h"
#include "platform/tween/TweenSlot.h"
#include "platform/tween/TweenWrites.h"

namespace {
// Moves values between the targets of leaf tweens and the tween storage. ReadTweenStart comes
// first: it reads the current value through a getter, a raw float or an engine object, stores it
// as the start and turns a relative end into an absolute one. WriteTweenValue then eases the
// progress at each update, blends start and end through Mix and writes the result back. Both
// switch on the plug, which fixes the type behind the untyped target and how many of the four
// float lanes count, so the two switches must agree on each kind.
void Put(float* v, Vector3 x) { v[0] = x.x, v[1] = x.y, v[2] = x.z; }
Quaternion Q(const float* v) { return {v[0], v[1], v[2], v[3]}; }
// Lane order x, y, z, w has to match Q, which rebuilds the quaternion from the same four floats.
void Put(float* v, Quaternion q) { v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w; }
void Put(float* v, Color c) { v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a; }

// These casts are unchecked, so call them only once the plug has shown which type the target is.
Transform* T(const TweenSlot& s) { return static_cast<Transform*>(s.target); }
Material* M(const TweenSlot& s) { return static_cast<Material*>(s.target); }
Transform* TH(const TweenHot& h) { return static_cast<Transform*>(h.target); }
Material* MH(const TweenHot& h) { return static_cast<Material*>(h.target); }

// Values at eased progress e; exactly the end value at e = 1 and the start value at e = 0.
struct Mix {
    float e;
    // The end is returned as it stands because a + (b - a) can miss b by rounding. An e outside 0
    // to 1 extrapolates: from 0 to 10, e = 1.1 gives 11.
    float operator()(float a, float b) const { return e == 1.f ? b : a + (b - a) * e; }
    Vector3 operator()(const float* a, const float* b) const {
        return {(*this)(a[0], b[0]), (*this)(a[1], b[1]), (*this)(a[2], b[2])};
    }
    Color Colour(const float* a, const float* b) const {
        return {(*this)(a[0], b[0]), (*this)(a[1], b[1]), (*this)(a[2], b[2]), (*this)(a[3], b[3])};
    }
    Quaternion Turn(const float* a, const float* b) const {
        // Both ends bypass Slerp, whose rounding could leave the orientation slightly off the
        // stored one.
        if (e == 1.f) return Q(b);
        if (e == 0.f) return Q(a);
        return Quaternion::Slerp(Q(a), Q(b), e);
    }
};

float Snap(float v) { return static_cast<float>(Mathf::RoundToInt(v)); }
Vector3 Snap(Vector3 v) { return {Snap(v.x), Snap(v.y), Snap(v.z)}; }

// Number of lanes to which a relative offset is added. A kind not listed counts as 3, so a new
// scalar, four-lane or quaternion kind needs its own case here.
int Components(TweenPlug plug) {
    switch (plug) {
        case TweenPlug::Float:
        case TweenPlug::FloatField:
        case TweenPlug::PositionAxis:
        case TweenPlug::LocalPositionAxis:
        case TweenPlug::ScaleAxis:
        case TweenPlug::MaterialAlpha:
        case TweenPlug::LightIntensity: return 1;
        case TweenPlug::Color:
        case TweenPlug::MaterialColor: return 4;
        case TweenPlug::None:
        case TweenPlug::Quaternion:
        case TweenPlug::Rotation:
        case TweenPlug::LocalRotation: return 0;  // quaternions: relative composes instead
        default: return 3;
    }
}
}  // namespace

// Must run before the first write, and once for a tween: a relative end is overwritten with start
// plus offset, so a second run would add a start again. Lanes the kind does not use stay 0 in the
// stored start.
void ReadTweenStart(TweenSlot& s) {
    float f[4] = {};
    switch (s.plug) {
        case TweenPlug::None: return;
        // The getter must hold the alternative that belongs to the plug; std::get throws on any
        // other.
        case TweenPlug::Float: f[0] = std::get<1>(s.getter)(); break;
        case TweenPlug::FloatField: f[0] = *static_cast<float*>(s.target); break;
        case TweenPlug::Vector3: Put(f, std::get<2>(s.getter)()); break;
        case TweenPlug::Color: Put(f, std::get<3>(s.getter)()); break;
        case TweenPlug::Quaternion: Put(f, std::get<4>(s.getter)()); break;
        case TweenPlug::Position:
        case TweenPlug::Jump: Put(f, T(s)->position()); break;
        case TweenPlug::LocalPosition:
        case TweenPlug::LocalJump: Put(f, T(s)->localPosition()); break;
        case TweenPlug::PositionAxis: f[0] = T(s)->position()[s.axis]; break;
        case TweenPlug::LocalPositionAxis: f[0] = T(s)->localPosition()[s.axis]; break;
        case TweenPlug::Rotation: Put(f, T(s)->rotation()); break;
        case TweenPlug::LocalRotation: Put(f, T(s)->localRotation()); break;
        // The start is kept as three angles, not as an orientation, so that the write can pass
        // through more than half a turn.
        case TweenPlug::RotationEuler: Put(f, T(s)->eulerAngles()); break;
        case TweenPlug::LocalRotationEuler: Put(f, T(s)->localEulerAngles()); break;
        case TweenPlug::Scale: Put(f, T(s)->localScale()); break;
        case TweenPlug::ScaleAxis: f[0] = T(s)->localScale()[s.axis]; break;
        case TweenPlug::MaterialColor: Put(f, M(s)->GetColor(s.property)); break;
        case TweenPlug::MaterialAlpha: f[0] = M(s)->GetColor(s.property).a; break;
        case TweenPlug::LightIntensity: f[0] = static_cast<Light*>(s.target)->intensity; break;
    }
    s.SetFrom(f);
    if (!(s.flags & TweenFlag::Relative)) return;
    float to[4];
    s.To(to);
    int n = Components(s.plug);
    // Start 3 with offset 2 gives the end 5. Lanes from n upwards keep what To returned.
    for (int i = 0; i < n; ++i) to[i] += f[i];
    if (n == 0) Put(to, Q(f) * Q(to));  // the end turn is applied after the start orientation
    s.SetTo(to, 4);
}

// Expects h and s to describe the same tween, with its start already read and its target still
// alive.
void WriteTweenValue(TweenHot& h, TweenSlot& s) {
    // Only what a kind needs beyond the dense entries (setters, property names, hops) is read
    // from the slot, and only kinds of more than one component read the second dense line.
    float t = h.Progress();
    // Only the blend uses the eased value; t itself stays linear, which the hops of the jump kinds
    // depend on.
    Mix mix{EaseValue(h.ease, t)};
    const float a0 = h.from0, b0 = h.to0;
    // Only the position and jump kinds look at this; rotation, scale, colour and the rest ignore
    // it.
    bool snap = h.flags & TweenFlag::Snapping;
    // Joins the first lane from the hot entry with the other three from RestOf. The fourth lane
    // matters only to colours and quaternions; the Vector3 blend reads three.
    struct Wide {
        float a[4], b[4];
        explicit Wide(TweenHot& h) {
            const TweenRest& r = RestOf(h);
            a[0] = h.from0, a[1] = r.from[0], a[2] = r.from[1], a[3] = r.from[2];
            b[0] = h.to0, b[1] = r.to[0], b[2] = r.to[1], b[3] = r.to[2];
        }
    };
    switch (h.plug) {
        case TweenPlug::None: return;
        // The setter must hold the alternative matching the plug: 1 for a float, 2 for a vector, 3
        // for a colour, 4 for a quaternion.
        case TweenPlug::Float: (*std::get_if<1>(&s.setter))(mix(a0, b0)); return;
        case TweenPlug::FloatField: *static_cast<float*>(h.target) = h.Mix(mix.e); return;
        case TweenPlug::Vector3: {
            Wide w(h);
            (*std::get_if<2>(&s.setter))(mix(w.a, w.b));
            return;
        }
        case TweenPlug::Color: {
            Wide w(h);
            (*std::get_if<3>(&s.setter))(mix.Colour(w.a, w.b));
            return;
        }
        case TweenPlug::Quaternion: {
            Wide w(h);
            (*std::get_if<4>(&s.setter))(mix.Turn(w.a, w.b));
            return;
        }
        case TweenPlug::Position: {
            Wide w(h);
            Vector3 p = mix(w.a, w.b);
            // Snapping rounds only the written value, not the stored start and end, so rounding
            // does not build up from update to update.
            TH(h)->SetPosition(snap ? Snap(p) : p);
            return;
        }
        case TweenPlug::LocalPosition: {
            Wide w(h);
            Vector3 p = mix(w.a, w.b);
            TH(h)->SetLocalPosition(snap ? Snap(p) : p);
            return;
        }
        case TweenPlug::PositionAxis: {
            float v = mix(a0, b0);
            // The position is read afresh here, so whatever else moved the other two axes since
            // the last update is kept. Snapping rounds this axis alone.
            TH(h)->SetPosition(WithAxis(TH(h)->position(), h.axis, snap ? Snap(v) : v));
            return;
        }
        case TweenPlug::LocalPositionAxis: {
            float v = mix(a0, b0);
            TH(h)->SetLocalPosition(WithAxis(TH(h)->localPosition(), h.axis, snap ? Snap(v) : v));
            return;
        }
        case TweenPlug::Rotation: {
            Wide w(h);
            TH(h)->SetRotation(mix.Turn(w.a, w.b));
            return;
        }
        case TweenPlug::LocalRotation: {
            Wide w(h);
            TH(h)->SetLocalRotation(mix.Turn(w.a, w.b));
            return;
        }
        case TweenPlug::RotationEuler: {
            Wide w(h);
            // The angles are blended one by one before becoming an orientation. From y = 90 to y =
            // 360 the halfway value is 225, on the long way round, where a Slerp would take the
            // short one.
            TH(h)->SetRotation(Quaternion::Euler(mix(w.a, w.b)));
            return;
        }
        case TweenPlug::LocalRotationEuler: {
            Wide w(h);
            TH(h)->SetLocalRotation(Quaternion::Euler(mix(w.a, w.b)));
            return;
        }
        case TweenPlug::Scale: {
            Wide w(h);
            TH(h)->SetLocalScale(mix(w.a, w.b));
            return;
        }
        case TweenPlug::ScaleAxis: TH(h)->SetLocalScale(WithAxis(TH(h)->localScale(), h.axis, mix(a0, b0))); return;
        case TweenPlug::Jump:
        case TweenPlug::LocalJump: {
            // The hop follows the linear clock: each of the `jumps` shares of the play is one
            // parabola 4u(1 - u) of height jumpPower over the eased straight path.
            Wide w(h);
            Vector3 p = mix(w.a, w.b);
            float u = t * static_cast<float>(s.jumps);
            // With jumps = 2 and jumpPower = 3, t = 0.25 gives u = 0.5 and frac = 0.5, which adds
            // 3 * 4 * 0.5 * 0.5 = 3, the top of the first hop. At t = 0.5, u = 1 and frac = 0, so
            // the object touches the path between hops; at t = 1 it lands on the end.
            float frac = t >= 1.f ? 0.f : u - std::floor(u);
            p.y += s.jumpPower * 4.f * frac * (1.f - frac);
            // Snapping comes after the hop is added, so the height is rounded as well and the
            // object moves in whole units.
            if (snap) p = Snap(p);
            if (h.plug == TweenPlug::Jump) TH(h)->SetPosition(p);
            else TH(h)->SetLocalPosition(p);
            return;
        }
        case TweenPlug::MaterialColor: {
            Wide w(h);
            MH(h)->SetColor(s.property, mix.Colour(w.a, w.b));
            return;
        }
        case TweenPlug::MaterialAlpha: {
            // Alpha cannot be written alone, so the whole colour is read, changed and set again; a
            // stored copy would undo changes made to the other channels meanwhile.
            Color c = MH(h)->GetColor(s.property);
            c.a = mix(a0, b0);
            MH(h)->SetColor(s.property, c);
            return;
        }
        case TweenPlug::LightIntensity: static_cast<Light*>(h.target)->intensity = mix(a0, b0); return;
    }
}
