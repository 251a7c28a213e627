// 4x4 matrices as 16 doubles in OpenGL's column-major order (translation in
// elements 12..14), built the way glTranslated and glRotated build theirs, so
// products computed here equal what the GL matrix stack would give.
#pragma once

namespace matrix {

void identity(double m[16]);
// The matrix glTranslated(x, y, z) multiplies by.
void translation(double m[16], double x, double y, double z);
// The matrix glRotated(angle, x, y, z) multiplies by: angle in degrees about
// the axis (x, y, z), normalised here; a zero axis gives the identity.
void rotation(double m[16], double angle, double x, double y, double z);
// out = a * b (b applied first to a column vector). out may alias a or b.
void multiply(double out[16], const double a[16], const double b[16]);
// Copies src into dst.
void copy(double dst[16], const double src[16]);
// out = m * (x, y, z, w): the point or direction transformed.
void transform(const double m[16], double x, double y, double z, double w, double out[4]);

}  // namespace matrix
