/*
 * Builds the cube from -1 to 1 as one shared display list the first time a cube asks for it, then
 * draws that list either scaled and coloured or bare; the same face table feeds the list and
 * callers that read the faces as data.
 */
#include "entities/cube.h"

#include <GL/gl.h>

namespace {

// Counter-clockwise seen from outside.
const Cube::Face FACES[6] = {
    {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
    {{0, 0, -1}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
    {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
    {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    {{1, 0, 0}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
    {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
};

// Paired with the corners in order, so each face shows the whole texture once.
const float TEXTURE_POINTS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

GLuint cubeList = 0;

}  // namespace

void Cube::emitFaces()
{
    glBegin(GL_QUADS);
    for (const Face& face : FACES) {
        glNormal3fv(face.normal);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(TEXTURE_POINTS[k]);
            glVertex3fv(face.corners[k]);
        }
    }
    glEnd();
}

const Cube::Face (&Cube::faces())[6] { return FACES; }

unsigned int Cube::list()
{
    // Zero marks the list as not yet built, so a GL context must be current on the first call.
    if (cubeList == 0) {
        cubeList = glGenLists(1);
        glNewList(cubeList, GL_COMPILE);
        emitFaces();
        glEndList();
    }
    return cubeList;
}

Cube::Cube(float size) : size(size), colour(0.5f, 0.5f, 0.5f, 1.0f)
{
    list();
}

void Cube::draw()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The list spans -1 to 1, so edges come out 2 * size long: size 0.5 gives a unit cube.
    glScalef(size, size, size);
    glColor4fv(colour.data());
    glCallList(list());
    glPopMatrix();
}

void Cube::drawShape()
{
    glCallList(list());
}
