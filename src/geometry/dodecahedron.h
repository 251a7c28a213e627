#pragma once

// The Spiky alien's body: a regular dodecahedron of circumradius about 3.2946
// around the origin, with the z axis through the bottom and top faces. The
// tables are filled once and read by the Spiky class to stand a spike on each
// face, in face order.

// 4 rings (bottom to top) x 5 corners x (x, y, z).
extern float dodecahedronCorners[4][5][3];
// The five corners of each face, counter-clockwise seen from outside, as
// pointers into dodecahedronCorners.
extern float* dodecahedronFaces[12][5];
extern float faceCentres[12][3];
extern float faceNormals[12][3];  // unit, outward

// Fills the four tables; needs no GL context.
void buildDodecahedronTables();
// Fills the tables and compiles the textured body into a new display list,
// whose name is returned. Needs a current GL context.
unsigned int buildDodecahedron();
// Corners p = 0..4 of one ring: (radius cos a, radius sin a, z) with
// a = startAngle + p * 72 degrees (angles in radians).
void pentagonRing(int ring, float z, float radius, float startAngle, float corners[4][5][3]);

// Plain (x, y, z) triples in caller storage.
void sub3(const float a[3], const float b[3], float out[3]);        // out = a - b
void add3(const float a[3], const float b[3], float out[3]);        // out = a + b
float* copy3(const float src[3], float dst[3]);                      // returns dst
float* scale3(float a[3], float s);                                  // returns a
float length3(const float a[3]);
void normalize3(float a[3]);                                         // zero: message, unchanged
void cross3(const float a[3], const float b[3], float out[3]);      // unit a x b
void normal3(const float p0[3], const float p1[3], const float p2[3], float out[3]);
float* scaleTo3(float a[3], float newLength);                        // returns a; zero: message, unchanged
void print3(const char* label, const float a[3]);                    // "label: (x, y, z)"
