#include "entities/cube.h"

#include <GL/gl.h>

namespace {

struct CubeFace {
    float normal[3];
    float corners[4][3];
};

// Counter-clockwise seen from outside.
const CubeFace FACES[6] = {
    {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
    {{0, 0, -1}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
    {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
    {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    {{1, 0, 0}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
    {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
};

const float TEXTURE_POINTS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

GLuint cubeList = 0;

}  // namespace

void Cube::emitFaces()
{
    glBegin(GL_QUADS);
    for (const CubeFace& face : FACES) {
        glNormal3fv(face.normal);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(TEXTURE_POINTS[k]);
            glVertex3fv(face.corners[k]);
        }
    }
    glEnd();
}

void Cube::emitFacesAt(float x, float y, float z, float half, const float* eye)
{
    for (const CubeFace& face : FACES) {
        if (eye) {
            // The face's plane seen from the eye: from behind or edge on, it
            // shows nothing.
            const float* n = face.normal;
            const float toEye = n[0] * (eye[0] - x) + n[1] * (eye[1] - y) + n[2] * (eye[2] - z) - half;
            if (!(toEye > 0.0f))
                continue;
        }
        glNormal3fv(face.normal);
        for (int k = 0; k < 4; ++k) {
            const float* c = face.corners[k];
            glTexCoord2fv(TEXTURE_POINTS[k]);
            glVertex3f(x + half * c[0], y + half * c[1], z + half * c[2]);
        }
    }
}

unsigned int Cube::list()
{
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
    glScalef(size, size, size);
    glColor4fv(colour.data());
    glCallList(list());
    glPopMatrix();
}

void Cube::drawShape()
{
    glCallList(list());
}
