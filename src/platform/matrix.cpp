/*
 * Builds, combines and inverts row-vector 4 x 4 matrices, and uses them to carry points between
 * model space and viewport pixels. Projecting and unprojecting form the same world, view,
 * projection product; unprojecting first undoes the viewport scaling, then sends the point through
 * the inverse. The plane helpers work on plain points and need no matrix.
 */
#include "platform/matrix.h"

#include <cmath>
#include <utility>

namespace vt {

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

Matrix4 TranslationMatrix(float x, float y, float z) {
    // Only the translation row is written; the other elements rely on a new Matrix4 being the
    // identity, as they do in the scaling and rotation builders.
    Matrix4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix4 ScalingMatrix(float x, float y, float z) {
    Matrix4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

Matrix4 YawPitchRollMatrix(float yaw, float pitch, float roll) {
    Matrix4 rz, rx, ry;
    const float cr = std::cos(roll), sr = std::sin(roll);
    rz.m[0][0] = cr, rz.m[0][1] = sr, rz.m[1][0] = -sr, rz.m[1][1] = cr;
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    rx.m[1][1] = cp, rx.m[1][2] = sp, rx.m[2][1] = -sp, rx.m[2][2] = cp;
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    ry.m[0][0] = cy, ry.m[0][2] = -sy, ry.m[2][0] = sy, ry.m[2][2] = cy;
    return Multiply(Multiply(rz, rx), ry);
}

void TransformPoint(const Matrix4& m, float& x, float& y, float& z) {
    const float p[4] = {x, y, z, 1.0f};
    float r[4];
    for (int j = 0; j < 4; ++j) r[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + p[3] * m.m[3][j];
    // A point with w 0 has no finite image; dividing by 1 keeps its coordinates finite instead of
    // raising infinities.
    const float w = r[3] != 0.0f ? r[3] : 1.0f;
    x = r[0] / w;
    y = r[1] / w;
    z = r[2] / w;
}

// The 1 in column 3 copies the view depth z into w, so the later division by w gives the
// perspective. With near 1 and far 101 the depth terms are 1.01 and -1.01: z = 1 gives 0, and z =
// 101 gives (102.01 - 1.01) / 101 = 1. The caller must keep nearZ and farZ apart and aspect other
// than 0.
Matrix4 PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ) {
    Matrix4 r;
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = farZ / (farZ - nearZ);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -nearZ * farZ / (farZ - nearZ);
    r.m[3][3] = 0.0f;
    return r;
}

bool InverseMatrix(const Matrix4& m, Matrix4& out) {
    // Gauss-Jordan with partial pivoting, in double for the camera's wide depth range.
    double a[4][8];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m.m[i][j];
            // The right half starts as the identity; the row steps that turn the left half into
            // the identity turn this half into the inverse.
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // The limit is absolute, not relative to the matrix's size: a uniform scaling by 1e-13 is
        // refused although it has an inverse in theory.
        if (std::fabs(a[pivot][c]) < 1e-12) return false;
        if (pivot != c)
            for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
        const double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0.0) continue;
            // Copied first, because the loop below clears a[r][c] itself when j reaches c.
            const double f = a[r][c];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = float(a[i][j + 4]);
    return true;
}

Vec3 Vec3Project(const Vec3& point, const DisplayViewport& viewport, const Matrix4& projection, const Matrix4& view,
                 const Matrix4& world) {
    const Matrix4 all = Multiply(Multiply(world, view), projection);
    float x = point.x, y = point.y, z = point.z;
    TransformPoint(all, x, y, z);
    Vec3 out;
    // Maps -1..1 onto the viewport: with x = 0.5, a width of 800 and a left edge of 0 the pixel is
    // 1.5 * 800 * 0.5 = 600. The y line subtracts because pixels count downward.
    out.x = float(viewport.x) + (1.0f + x) * float(viewport.width) * 0.5f;
    out.y = float(viewport.y) + (1.0f - y) * float(viewport.height) * 0.5f;
    out.z = viewport.minZ + z * (viewport.maxZ - viewport.minZ);
    return out;
}

bool Vec3Unproject(const Vec3& pixel, const DisplayViewport& viewport, const Matrix4& projection, const Matrix4& view,
                   const Matrix4& world, Vec3& out) {
    if (viewport.width <= 0 || viewport.height <= 0) return false;
    Matrix4 inverse;
    if (!InverseMatrix(Multiply(Multiply(world, view), projection), inverse)) return false;
    const float depthRange = viewport.maxZ - viewport.minZ;
    float x = (pixel.x - float(viewport.x)) * 2.0f / float(viewport.width) - 1.0f;
    float y = 1.0f - (pixel.y - float(viewport.y)) * 2.0f / float(viewport.height);
    // A viewport with no depth range maps every depth to one value, so the way back picks the near
    // end, 0.
    float z = depthRange != 0.0f ? (pixel.z - viewport.minZ) / depthRange : 0.0f;
    TransformPoint(inverse, x, y, z);
    out = Vec3{x, y, z};
    return true;
}

Plane PlaneFromPointNormal(const Vec3& point, const Vec3& normal) {
    // d is chosen so that the point itself satisfies the equation; the normal need not have unit
    // length.
    return Plane{normal.x, normal.y, normal.z, -(point.x * normal.x + point.y * normal.y + point.z * normal.z)};
}

bool PlaneIntersectLine(const Plane& plane, const Vec3& from, const Vec3& to, Vec3& out) {
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float denominator = plane.a * dx + plane.b * dy + plane.c * dz;
    // Also taken when the line lies within the plane, or when both points are the same.
    if (denominator == 0.0f) return false;
    // t is 0 at `from` and 1 at `to`, and is not clamped: for the plane z = 0, going from z = 10
    // to z = 5 gives t = 2, a hit beyond `to`.
    const float t = -(plane.a * from.x + plane.b * from.y + plane.c * from.z + plane.d) / denominator;
    out = Vec3{from.x + t * dx, from.y + t * dy, from.z + t * dz};
    return true;
}

}  // namespace vt
