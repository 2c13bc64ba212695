#pragma once
// Affine transforms of the plane. Angles are degrees, clockwise on screen.

#include "platform/geometry.h"

namespace platform {

// The new step acts on points before what the matrix did so far.
enum class MatrixOrder { Prepend = 0 };

// Row-vector affine matrix: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
class Matrix {
 public:
  Matrix() = default;
  Matrix(float m11, float m12, float m21, float m22, float dx, float dy);
  void Translate(float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
  void Scale(float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
  void Rotate(float degrees, MatrixOrder order = MatrixOrder::Prepend);
  void Multiply(const Matrix& other, MatrixOrder order = MatrixOrder::Prepend);
  // m11, m12, m21, m22, dx, dy
  void GetElements(float elements[6]) const;
  PointF TransformPoint(PointF p) const;

 private:
  float m_[6] = {1, 0, 0, 1, 0, 0};
};

}  // namespace platform
