#include "geometry/dodecahedron.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

float dodecahedronCorners[4][5][3];
float* dodecahedronFaces[12][5];
float faceCentres[12][3];
float faceNormals[12][3];

namespace {

const float PI = 3.14159265358979f;

struct Ring {
    float z, radius, startAngle;
};

// Rings of five corners from bottom to top; the two middle rings are wider and
// the upper pair is turned by half a step so the faces close up.
void fillCorners()
{
    const float phi = (std::sqrt(5.0f) + 1.0f) * 0.5f;
    const Ring rings[4] = {
        {-(phi + 1.0f), 2.0f, 0.0f},
        {-(phi - 1.0f), 2.0f * phi, 0.0f},
        {phi - 1.0f, 2.0f * phi, PI / 5.0f},
        {phi + 1.0f, 2.0f, PI / 5.0f},
    };
    for (int r = 0; r < 4; ++r)
        pentagonRing(r, rings[r].z, rings[r].radius, rings[r].startAngle, dodecahedronCorners);
}

float* corner(int ring, int p)
{
    return dodecahedronCorners[ring][p % 5];
}

void setFace(int face, float* c0, float* c1, float* c2, float* c3, float* c4)
{
    float* corners[5] = {c0, c1, c2, c3, c4};
    for (int k = 0; k < 5; ++k)
        dodecahedronFaces[face][k] = corners[k];
}

// Bottom cap, the lower and upper bands of five faces each, top cap.
void fillFaces()
{
    setFace(0, corner(0, 4), corner(0, 3), corner(0, 2), corner(0, 1), corner(0, 0));
    for (int p = 0; p < 5; ++p) {
        setFace(1 + p, corner(0, p), corner(0, p + 1), corner(1, p + 1), corner(2, p), corner(1, p));
        setFace(6 + p, corner(1, p + 1), corner(2, p + 1), corner(3, p + 1), corner(3, p), corner(2, p));
    }
    setFace(11, corner(3, 0), corner(3, 1), corner(3, 2), corner(3, 3), corner(3, 4));
}

void fillCentresAndNormals()
{
    for (int u = 0; u < 12; ++u) {
        float sum[3] = {0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 5; ++k)
            add3(sum, dodecahedronFaces[u][k], sum);
        copy3(scale3(sum, 1.0f / 5.0f), faceCentres[u]);
        normal3(dodecahedronFaces[u][0], dodecahedronFaces[u][1], dodecahedronFaces[u][2], faceNormals[u]);
    }
}

}  // namespace

void pentagonRing(int ring, float z, float radius, float startAngle, float corners[4][5][3])
{
    for (int p = 0; p < 5; ++p) {
        float a = startAngle + float(p) * 2.0f * PI / 5.0f;
        corners[ring][p][0] = radius * std::cos(a);
        corners[ring][p][1] = radius * std::sin(a);
        corners[ring][p][2] = z;
    }
}

void buildDodecahedronTables()
{
    fillCorners();
    fillFaces();
    fillCentresAndNormals();
}

unsigned int buildDodecahedron()
{
    buildDodecahedronTables();
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    for (int u = 0; u < 12; ++u) {
        glBegin(GL_POLYGON);
        glNormal3fv(faceNormals[u]);
        // The texture angle steps by 30 degrees, not the 72 between corners,
        // so every face shows the same slice of the texture.
        for (int k = 0; k < 5; ++k) {
            float a = float(k) * PI / 6.0f;
            glTexCoord2f(0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a));
            glVertex3fv(dodecahedronFaces[u][k]);
        }
        glEnd();
    }
    glEndList();
    return list;
}

void sub3(const float a[3], const float b[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}

void add3(const float a[3], const float b[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + b[i];
}

float* copy3(const float src[3], float dst[3])
{
    for (int i = 0; i < 3; ++i)
        dst[i] = src[i];
    return dst;
}

float* scale3(float a[3], float s)
{
    for (int i = 0; i < 3; ++i)
        a[i] *= s;
    return a;
}

float length3(const float a[3])
{
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

void normalize3(float a[3])
{
    float len = length3(a);
    if (len == 0.0f) {
        std::printf("zero length vector");
        return;
    }
    for (int i = 0; i < 3; ++i)
        a[i] /= len;
}

void cross3(const float a[3], const float b[3], float out[3])
{
    // Built in a temporary so out may be a or b.
    float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    copy3(c, out);
    normalize3(out);
}

void normal3(const float p0[3], const float p1[3], const float p2[3], float out[3])
{
    float d01[3], d12[3];
    sub3(p0, p1, d01);
    sub3(p1, p2, d12);
    cross3(d01, d12, out);
}

float* scaleTo3(float a[3], float newLength)
{
    // A zero triple has no direction to keep; dividing by its length would
    // only fill it with NaNs.
    float len = length3(a);
    if (len == 0.0f) {
        std::printf("zero length vector");
        return a;
    }
    return scale3(a, newLength / len);
}

void print3(const char* label, const float a[3])
{
    std::printf("%s: (%f, %f, %f)\n", label, a[0], a[1], a[2]);
}
