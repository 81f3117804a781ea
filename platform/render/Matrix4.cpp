/*
 * Builds the renderer's transforms and applies them to points, directions and normals. Products
 * read right to left: projection * view * model takes a vertex through the model first. The
 * factories start from the identity and write just the elements that differ, so an element not
 * assigned keeps its identity value.
 */
#include "platform/render/Matrix4.h"

#include <cmath>

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

float Matrix4::Determinant3() const {
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

// Each column is a scaled axis after rotation, so a point is scaled first, then rotated, then
// moved by t.
Matrix4 Matrix4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Vector3 x = q * Vector3{s.x, 0, 0}, y = q * Vector3{0, s.y, 0}, z = q * Vector3{0, 0, s.z};
    Matrix4 r;
    r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
    r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
    r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
    r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::View(Vector3 position, Quaternion rotation) {
    Quaternion inv = rotation.Inverse();
    Matrix4 r = TRS({}, inv, Vector3::One());
    // Undoing the pose means subtracting the position before the inverse rotation; multiplied out,
    // that leaves the rotated negative position as the translation.
    Vector3 t = inv * (-position);
    r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::Perspective(float fovYDeg, float aspect, float n, float f) {
    float t = std::tan(fovYDeg * 0.5f * Mathf::Deg2Rad);
    Matrix4 r;
    r.at(0, 0) = 1.f / (aspect * t);
    r.at(1, 1) = 1.f / t;
    // With n = 1 and f = 3 this row gives 2z - 3: z = 1 yields -1 / 1 = -1 and z = 3 yields 3 / 3
    // = 1 after the division by w. Equal n and f would divide by zero.
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2.f * f * n / (f - n);
    r.at(3, 2) = 1.f;  // w = view z: the camera looks along +z
    r.at(3, 3) = 0.f;
    return r;
}

Matrix4 Matrix4::Orthographic(float halfWidth, float halfHeight, float n, float f) {
    Matrix4 r;
    r.at(0, 0) = 1.f / halfWidth;
    r.at(1, 1) = 1.f / halfHeight;
    // No division by w follows a depth here, since w stays 1: n = 1 and f = 3 give z - 2, again -1
    // to 1.
    r.at(2, 2) = 2.f / (f - n);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4 Matrix4::Screen(float width, float height) {
    Matrix4 r;
    // For a width of 800, x = 0 lands on -1 and x = 800 on 1, once the -1 offset is added.
    r.at(0, 0) = 2.f / width;
    r.at(1, 1) = 2.f / height;
    r.at(2, 2) = -1.f;
    r.at(0, 3) = -1.f;
    r.at(1, 3) = -1.f;
    return r;
}

void Matrix4::NormalMatrix(float out[9]) const {
    float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    float det = Determinant3();
    // A scale of zero on an axis makes det zero; the floor keeps k finite and keeps the sign of a
    // mirrored matrix.
    if (std::fabs(det) < 1e-12f) det = det < 0 ? -1e-12f : 1e-12f;
    float k = 1.f / det;
    // cofactor matrix / det is the inverse transpose; stored column-major
    float cof[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                       {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                       {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    // A scale of (2, 1, 1) gives the diagonal 0.5, 1, 1, so results are not unit length in
    // general.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] * k;
}
