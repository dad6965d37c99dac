// The 4 x 4 matrices of the drawing and the model files, in the row-vector convention: a point p
// becomes p . M, so Multiply(A, B) applies A first.
#pragma once

#include "platform/display_device.h"

namespace vt {

Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
Matrix4 TranslationMatrix(float x, float y, float z);
Matrix4 ScalingMatrix(float x, float y, float z);
// Roll about z, then pitch about x, then yaw about y, each turning x toward y (left-handed).
Matrix4 YawPitchRollMatrix(float yaw, float pitch, float roll);
// The point (x, y, z, 1) through the matrix, divided by w.
void TransformPoint(const Matrix4& m, float& x, float& y, float& z);

// The left-handed perspective projection: vertical field of view `fovY` (radians), width over
// height `aspect`, depth 0 at `nearZ` and 1 at `farZ`.
Matrix4 PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ);
// The inverse; false (and `out` unchanged) when the matrix has none.
bool InverseMatrix(const Matrix4& m, Matrix4& out);

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
// A plane a x + b y + c z + d = 0.
struct Plane {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
};

// A point through world, view and projection into the viewport's pixels (depth minZ..maxZ).
Vec3 Vec3Project(const Vec3& point, const DisplayViewport& viewport, const Matrix4& projection, const Matrix4& view,
                 const Matrix4& world);
// The way back: viewport pixels and depth to the point before world, view and projection; false
// when the matrices cannot be inverted or the viewport is empty.
bool Vec3Unproject(const Vec3& pixel, const DisplayViewport& viewport, const Matrix4& projection, const Matrix4& view,
                   const Matrix4& world, Vec3& out);
Plane PlaneFromPointNormal(const Vec3& point, const Vec3& normal);
// Where the line through `from` and `to` meets the plane; false when it runs parallel to it.
bool PlaneIntersectLine(const Plane& plane, const Vec3& from, const Vec3& to, Vec3& out);

}  // namespace vt
