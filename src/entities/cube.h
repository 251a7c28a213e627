#pragma once

#include "geometry/vector.h"

// A grey cube of a given size that is not an entity: a piece of explosion
// debris or one shell of the Selector. All cubes share one display list of
// the cube from -1 to 1, built by the first cube made (GL context needed).
class Cube {
public:
    explicit Cube(float size);

    void draw();                // scaled by size, in colour
    void drawShape();           // the bare list

    // The six faces of the cube from -1 to 1 with normals and texture
    // points, for anyone compiling a cube list of their own.
    static void emitFaces();
    // The same faces, centred on (x, y, z) with half-edge `half`, inside a
    // glBegin(GL_QUADS) of the caller's: many cubes in one batch. Given the
    // eye's place in the same model space, only the faces turned towards it
    // are sent (those the GL would keep with back faces culled).
    static void emitFacesAt(float x, float y, float z, float half, const float* eye = nullptr);
    static unsigned int list();

    float size;
    Vector colour;              // RGBA
};
