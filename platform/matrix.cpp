// Row-vector affine matrices in single precision.

#include "platform/matrix.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace platform {

namespace {

// Row-vector product: points go through a first, then b.
void MultiplyRows(const float a[6], const float b[6], float out[6]) {
  // Built in a local array because Multiply passes its own m_ as both b and out; writing directly
  // would spoil elements still to be read.
  float r[6];
  r[0] = a[0] * b[0] + a[1] * b[2];
  r[1] = a[0] * b[1] + a[1] * b[3];
  r[2] = a[2] * b[0] + a[3] * b[2];
  r[3] = a[2] * b[1] + a[3] * b[3];
  // The offset of a goes through b's linear part before b's own is added: an offset of 10 under a
  // scale of 2 becomes 20.
  r[4] = a[4] * b[0] + a[5] * b[2] + b[4];
  r[5] = a[4] * b[1] + a[5] * b[3] + b[5];
  std::memcpy(out, r, sizeof r);
}

}  // namespace

Matrix::Matrix(float m11, float m12, float m21, float m22, float dx, float dy) : m_{m11, m12, m21, m22, dx, dy} {}

// The new matrix goes in as the first factor, which makes it act first. After Scale(2, 2) and then
// Translate(10, 0), the point (1, 0) moves to 11 and is then scaled to 22.
void Matrix::Multiply(const Matrix& other, MatrixOrder) { MultiplyRows(other.m_, m_, m_); }

void Matrix::Translate(float dx, float dy, MatrixOrder order) { Multiply(Matrix(1, 0, 0, 1, dx, dy), order); }

void Matrix::Scale(float sx, float sy, MatrixOrder order) { Multiply(Matrix(sx, 0, 0, sy, 0, 0), order); }

void Matrix::Rotate(float degrees, MatrixOrder order) {
  double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  float c = static_cast<float>(std::cos(radians));
  float s = static_cast<float>(std::sin(radians));
  // With y pointing down this sign turns clockwise: 90 degrees takes (1, 0) to about (0, 1).
  Multiply(Matrix(c, s, -s, c, 0, 0), order);
}

void Matrix::GetElements(float elements[6]) const { std::memcpy(elements, m_, sizeof m_); }

PointF Matrix::TransformPoint(PointF p) const {
  float x = p.x * m_[0] + p.y * m_[2] + m_[4];
  float y = p.x * m_[1] + p.y * m_[3] + m_[5];
  return {x, y};
}

}  // namespace platform
