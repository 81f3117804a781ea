// A 4 × 4 matrix for the renderer: column-major (as GL reads it), acting on column vectors.
// Projections follow the cameras' convention: view space looks along +z, x right, y up.
#pragma once
#include "platform/math/Math.h"

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;   // affine part only (w = 1, no division)
    Vector3 MultiplyVector(Vector3 v) const;  // the upper 3 × 3
    float Determinant3() const;               // of the upper 3 × 3: negative when mirrored

    static Matrix4 Identity() { return {}; }
    static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // The inverse of a rotation and translation (a camera's view matrix from its pose).
    static Matrix4 View(Vector3 position, Quaternion rotation);
    // View z in [near, far] maps to depth -1 .. 1.
    static Matrix4 Perspective(float fovYDeg, float aspect, float near, float far);
    static Matrix4 Orthographic(float halfWidth, float halfHeight, float near, float far);
    // Pixels (origin lower-left) of a width × height screen to clip space.
    static Matrix4 Screen(float width, float height);
    // The inverse transpose of the upper 3 × 3 (normals under non-uniform scale), column-major.
    void NormalMatrix(float out[9]) const;
};
