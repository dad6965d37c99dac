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

}  // namespace vt
