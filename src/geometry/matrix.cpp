/*
 * Builds 4x4 column-major matrices for translation and rotation, multiplies them, and applies them
 * to points and directions, all without a GL context.
 */
#include "geometry/matrix.h"

#include <cmath>

namespace matrix {

void identity(double m[16])
{
    // Indices 0, 5, 10 and 15, every fifth element, form the diagonal.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void translation(double m[16], double x, double y, double z)
{
    identity(m);
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void rotation(double m[16], double angle, double x, double y, double z)
{
    identity(m);
    double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0.0)
        return;
    x /= len;
    y /= len;
    z /= len;
    // These are the axis-angle terms with t = 1 - cos. Example: 90 degrees about (0, 0, 1) gives
    // m[1] = 1 and m[4] = -1, which turns x onto y.
    double a = angle * M_PI / 180.0;
    double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    // Column-major: m[col * 4 + row].
    m[0] = x * x * t + c;
    m[1] = y * x * t + z * s;
    m[2] = x * z * t - y * s;
    m[4] = x * y * t - z * s;
    m[5] = y * y * t + c;
    m[6] = y * z * t + x * s;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = z * z * t + c;
}

void multiply(double out[16], const double a[16], const double b[16])
{
    // Summing into r first lets out alias a or b.
    double r[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    copy(out, r);
}

void copy(double dst[16], const double src[16])
{
    for (int i = 0; i < 16; ++i)
        dst[i] = src[i];
}

void transform(const double m[16], double x, double y, double z, double w, double out[4])
{
    double v[4] = {x, y, z, w};
    // Element (row, col) sits at m[col * 4 + row]. A w of 1 moves a point by the translation; a w
    // of 0 leaves a direction unmoved by it.
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
}

}  // namespace matrix
