/*
 * Holds the longer quaternion and box operations. Euler and EulerAngles share one rotation order,
 * so changing it in one means changing it in the other. LookRotation builds three axes and
 * converts them, as a matrix, to a quaternion. Normalized and LookRotation return the identity for
 * input too short to have a direction.
 */
#include "platform/math/Math.h"

#include <algorithm>

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // Half the angle, because rotating a vector applies the quaternion twice (q v q*).
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, Vector3::Right());
    Quaternion qy = AngleAxis(yDeg, Vector3::Up());
    Quaternion qz = AngleAxis(zDeg, Vector3::Forward());
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360 in a float, which must
    // become 0.
    if (r >= 360.f) r -= 360.f;
    // tiny negative noise near zero reads as 0 rather than 359.99998
    if (360.f - r < 1e-4f) r = 0.f;
    return r;
}
}  // namespace

Vector3 Quaternion::EulerAngles() const {
    // Inverse of q = qy * qx * qz (rotation matrix R = Ry Rx Rz).
    Quaternion q = Normalized();
    float sinX = 2.f * (q.w * q.x - q.y * q.z);
    // Rounding can carry the sine just past 1, where asin would give NaN.
    sinX = std::clamp(sinX, -1.f, 1.f);
    float ex, ey, ez;
    // Within about a quarter degree of straight up or down, y and z turn about the same axis, so
    // only their combination can be recovered.
    if (std::fabs(sinX) > 0.99999f) {
        // gimbal lock: put the whole remaining rotation in y
        ex = std::copysign(90.f, sinX);
        ez = 0.f;
        ey = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near-equal rotations make sin(th) almost zero, a poor divisor, so they are blended linearly
    // and normalised.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.f);
    // acos is steep near 1 and would turn rounding noise into an angle, so differences below about
    // 0.16 degrees read as 0.
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() < 1e-10f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // The cross product vanishes when forward lies along up; a vertical forward still gets a
    // perpendicular side axis this way.
    if (r.SqrMagnitude() < 1e-10f) r = Vector3::Right();
    Vector3 u = Vector3::Cross(f, r);
    // rotation matrix with columns r, u, f
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is large enough, since s is four times that
    // component and divides the others. No rotation has tr = 3, so s = 4 and w = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

void Bounds::Encapsulate(const Bounds& o) {
    // Both corners are worked out before center changes, because Min and Max are derived from it.
    Vector3 mn = Vector3::Min(Min(), o.Min()), mx = Vector3::Max(Max(), o.Max());
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 mn = Min(), mx = Max();
    // Points on the faces count as inside, unlike the far edges of a Rect.
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}
