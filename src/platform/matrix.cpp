#include "platform/matrix.h"

#include <cmath>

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
    const float w = r[3] != 0.0f ? r[3] : 1.0f;
    x = r[0] / w;
    y = r[1] / w;
    z = r[2] / w;
}

}  // namespace vt
