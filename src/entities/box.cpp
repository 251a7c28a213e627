#include "entities/box.h"

#include "entities/explosion.h"
#include "geometry/matrix.h"
#include "geometry/voxel_map.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr int BOX_POINTS = 250;
constexpr int FACES = 6;

struct BoxFace {
    float corners[4][3];
    bool textured;
    float texturePoints[4][2];
};

// The unit box from -0.5 to 0.5: z+, y+, x+, z-, y-, x-. Only the z faces
// carry the texture.
const BoxFace FACE_TABLE[FACES] = {
    {{{0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},
     true, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    {{{0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, false, {}},
    {{{0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}}, false, {}},
    {{{0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}},
     true, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
    {{{0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}}, false, {}},
    {{{-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}}, false, {}},
};

bool built = false;
GLuint faceLists = 0;
// For the detailed drawing, the faces that share their state in one list
// each: the textured z faces, the y faces, the x faces.
GLuint pairLists = 0;
constexpr int PAIRS = 3;

}  // namespace

VoxelMap* Box::classVoxelMap = nullptr;

unsigned int Box::firstFaceList() { return faceLists; }

void Box::buildOnce()
{
    if (built)
        return;
    built = true;
    faceLists = glGenLists(FACES);
    auto emit = [](const BoxFace& face) {
        for (int c = 0; c < 4; ++c) {
            if (face.textured)
                glTexCoord2fv(face.texturePoints[c]);
            glVertex3fv(face.corners[c]);
        }
    };
    for (int f = 0; f < FACES; ++f) {
        glNewList(faceLists + f, GL_COMPILE);
        glBegin(GL_QUADS);
        emit(FACE_TABLE[f]);
        glEnd();
        glEndList();
    }
    pairLists = glGenLists(PAIRS);
    for (int p = 0; p < PAIRS; ++p) {
        glNewList(pairLists + p, GL_COMPILE);
        glBegin(GL_QUADS);
        emit(FACE_TABLE[p]);
        emit(FACE_TABLE[p + 3]);
        glEnd();
        glEndList();
    }
    classVoxelMap = VoxelMap::forSurface("Box", [] {
        Surface surface;
        for (const BoxFace& face : FACE_TABLE)
            addQuad(surface, face.corners[0], face.corners[1], face.corners[2], face.corners[3]);
        return surface;
    });
}

Box::Box(const char* name, Vector edges, Vector yFaceColour, Vector xFaceColour, unsigned int texture,
         float hitPoints)
    : Entity(name, hitPoints), yFaceColour(yFaceColour), xFaceColour(xFaceColour), texture(texture)
{
    points = BOX_POINTS;
    radius_ = std::max({edges[0], edges[1], edges[2]});
    matrix::identity(shapeMatrix);
    shapeMatrix[0] = edges[0];
    shapeMatrix[5] = edges[1];
    shapeMatrix[10] = edges[2];
    buildOnce();
    voxelMap = classVoxelMap;
}

void Box::drawShape()
{
    for (int f = 0; f < FACES; ++f) {
        glColor3fv(yFaceColour.data());
        glCallList(faceLists + f);
    }
}

void Box::draw(bool picking, bool detailed)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixd(shapeMatrix);
    if (exploding) {
        // The debris is stretched with the box.
        if (explosion)
            explosion->draw();
    } else if (detailed && !picking) {
        // Opposite faces share their state, so they go together: the z
        // faces with the picture, then the y faces and the x faces in their
        // colours. The box is closed and opaque, so the order does not show.
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);
        glCallList(pairLists);
        glDisable(GL_TEXTURE_2D);
        glColor3fv(yFaceColour.data());
        glCallList(pairLists + 1);
        glColor3fv(xFaceColour.data());
        glCallList(pairLists + 2);
    } else {
        // Plain geometry in whatever colour is current: picking, and the
        // tint of the hit flash.
        for (int f = 0; f < FACES; ++f)
            glCallList(faceLists + f);
    }
    glPopMatrix();
    glColor4f(1, 1, 1, 1);
}
