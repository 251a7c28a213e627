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
    // The same faces as data: a normal and four corners, counter-clockwise
    // seen from outside.
    struct Face {
        float normal[3];
        float corners[4][3];
    };
    static const Face (&faces())[6];
    static unsigned int list();

    float size;
    Vector colour;              // RGBA
};
