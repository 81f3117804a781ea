// Vectors, quaternions, colours and the float helpers the game's arithmetic uses. Single precision
// throughout: results must match the game's exact single-precision numbers.
#pragma once
#include <cmath>
#include <limits>
#include <cstdint>

// A plain pair of floats with arithmetic by component. Its Lerp does not clamp t, so values
// outside 0 to 1 extrapolate, as in the other vector and colour Lerps here.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Exact comparison with no tolerance: -0 equals 0, and a NaN equals nothing, itself included.
    bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector3&) const = default;
    // There is no range check: 0 is x, 1 is y and every other index is z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    // Saves the square root where only a comparison is needed; the limit must then be squared too,
    // as with LookRotation's 1e-10 for a length of 1e-5.
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const {
        float m = Magnitude();
        // A vector too short to have a dependable direction becomes zero instead of being divided
        // by almost nothing. A NaN length fails the comparison and gives zero as well. Callers
        // that need a direction have to test for the zero vector, as LookRotation does.
        return m > 1e-5f ? *this / m : Vector3{};
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Cross(Up, Forward) is Right, and swapping them
    // gives Left. LookRotation depends on this.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // fmin and fmax return the other operand when one is NaN, so a NaN component gives way to a
    // number.
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vector4&) const = default;
};

// Rotation as a unit quaternion. Euler angles are degrees applied about z, then x, then y
// (q = qy * qx * qz); reading them back gives each angle in [0, 360).
struct Quaternion {
    // w starts at 1 so that a default quaternion is the identity, which Identity() relies on.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Quaternion&) const = default;

    // The product a * b applies b first and then a, so the order matters: qy * qx * qz turns about
    // z first.
    Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;  // inline below: every pose and particle uses it
    // Only the conjugate, which equals the inverse just for unit length; normalise first if the
    // length may have drifted.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const;

    static constexpr Quaternion Identity() { return {}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // For unit quaternions this is the cosine of half the angle between the rotations, negative
    // when the two are written with opposite signs. Slerp and Angle both build on it.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);
    Vector3 EulerAngles() const;
};

inline Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = q v q*, expanded
    float x2 = x * 2.f, y2 = y * 2.f, z2 = z * 2.f;
    // These doubled products form the rotation matrix, which is a pure rotation only for a unit
    // quaternion. For 90 degrees about y, y and w are 0.7071, so yy and wy are 1 and forward (0,
    // 0, 1) becomes (1, 0, 0).
    float xx = x * x2, yy = y * y2, zz = z * z2;
    float xy = x * y2, xz = x * z2, yz = y * z2;
    float wx = w * x2, wy = w * y2, wz = w * z2;
    return {(1.f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.f - (xx + yy)) * v.z};
}

// Components are not clamped, so sums and differences can leave 0 to 1. Alpha takes part in the
// arithmetic like the rest: multiplying by 0.5 halves the opacity too. The default is opaque
// black.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    static Color Lerp(Color x, Color y, float t) { return x + (y - x) * t; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The near edges are inside and the far edges outside, so a point on the border of two
    // adjoining rectangles belongs to one of them: x = 0 with width 10 holds 0 but not 10. A zero
    // or negative size holds nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

// Axis-aligned box given by centre and half size.
struct Bounds {
    // extents is half the size: 1 on each axis spans -1 to 1 about the centre. A default box is
    // the single point at the origin, so growing one with Encapsulate takes the origin in; start
    // from a real box instead.
    Vector3 center, extents;
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.f; }
    void Encapsulate(const Bounds& o);
    bool Contains(Vector3 p) const;
    bool operator==(const Bounds&) const = default;
};

namespace Mathf {
constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.f;
constexpr float Rad2Deg = 180.f / PI;
// A NaN fails both comparisons and passes through unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
// Clamps t, unlike LerpUnclamped and the vector Lerps, so the result stays between a and b.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// floor rather than truncation brings negative values into range: Repeat(-90, 360) is -90 + 360 =
// 270. The clamp catches rounding that slips just outside. length must not be zero.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
// The shortest signed turn from a to b, above -180 and up to 180: from 350 to 10 is 20, and from
// 10 to 350 is 340, which becomes -20.
inline float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.f);
    return d > 180.f ? d - 360.f : d;
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Landing on the target exactly when it is within reach prevents overshooting and swinging
    // about it. A negative maxDelta moves away from the target.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Round half to even, as the game's rounding does.
// A whole number of float as an int, brought to the nearer int bound beyond it (a NaN is 0): the
// conversion itself is undefined outside the int range.
inline int SaturatedInt(float whole) {
    // Tested first because a NaN fails both range checks below and would reach the cast.
    if (std::isnan(whole)) return 0;
    // The largest int, 2147483647, has no exact float, so the test uses the next power of two, the
    // first float that does not fit.
    if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (whole <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}
// nearbyint follows the current rounding mode, by default ties to even: 0.5 gives 0, while 1.5 and
// 2.5 both give 2.
inline int RoundToInt(float v) { return SaturatedInt(std::nearbyint(v)); }
inline int CeilToInt(float v) { return SaturatedInt(std::ceil(v)); }
inline int FloorToInt(float v) { return SaturatedInt(std::floor(v)); }
inline bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, so 1000 and 1000.0005 match. The tiny
    // fixed floor is there for values at zero: without it two zeros would fail the strict
    // comparison.
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.17549435e-38f * 8);
}
}  // namespace Mathf
