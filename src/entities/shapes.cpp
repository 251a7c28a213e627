#include "entities/shapes.h"

#include "entities/cube.h"
#include "entities/explosion.h"
#include "geometry/voxel_map.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

constexpr float GREY[4] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr float CAN_RADIUS = 0.5f;
constexpr float CAN_LENGTH = 1.8f;
constexpr int DEFAULT_SEGMENTS = 16;
constexpr int SCENERY_POINTS = 100;
constexpr float CUBE_HIT_POINTS = 50.0f;

GLuint cubeEntityList = 0;
GLuint cylinderList = 0;
GLuint signList = 0;
int segments = DEFAULT_SEGMENTS;

// The list with its picture when wanted, both sides showing; the debris in
// its place once the entity explodes.
void drawTwoSided(Entity& e, GLuint list, unsigned int texture, bool picking, bool detailed)
{
    if (e.exploding) {
        if (e.explosion)
            e.explosion->draw();
        return;
    }
    const bool textured = detailed && !picking;
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glDisable(GL_CULL_FACE);
    glCallList(list);
    glEnable(GL_CULL_FACE);
    if (textured)
        glDisable(GL_TEXTURE_2D);
}

// The cylinder's corners, shared by its list and its surface: side j runs
// between the edges at (x0, y0) and (x1, y1); the ends' corner k (-n to
// n - 1) is at (endX, endY).
void sideEdges(int n, float r, int j, float& x0, float& y0, float& x1, float& y1)
{
    const double step = M_PI / n;
    const double theta = (j - n) * step;
    x0 = r * std::cos(theta - step);
    y0 = r * std::sin(theta - step);
    x1 = r * std::cos(theta);
    y1 = r * std::sin(theta);
}

float endX(int n, float r, int k) { return r * std::cos(k * (M_PI / n)); }
float endY(int n, float r, int k) { return r * std::sin(k * (M_PI / n)); }

void callTwoSided(GLuint list)
{
    glDisable(GL_CULL_FACE);
    glCallList(list);
    glEnable(GL_CULL_FACE);
}

}  // namespace

// --- CubeEntity ------------------------------------------------------------

VoxelMap* CubeEntity::classVoxelMap = nullptr;

CubeEntity::CubeEntity(const char* name, float cubeSize, unsigned int texture)
    : Entity(name, CUBE_HIT_POINTS), cubeSize(cubeSize), colour(GREY[0], GREY[1], GREY[2], GREY[3]),
      texture(texture)
{
    if (!cubeEntityList) {
        cubeEntityList = glGenLists(1);
        glNewList(cubeEntityList, GL_COMPILE);
        Cube::emitFaces();
        glEndList();
        classVoxelMap = VoxelMap::forSurface("CubeEntity", [] {
            Surface surface;
            for (const Cube::Face& face : Cube::faces())
                addQuad(surface, face.corners[0], face.corners[1], face.corners[2], face.corners[3]);
            return surface;
        });
    }
    voxelMap = classVoxelMap;
}

void CubeEntity::drawShape() { glCallList(cubeEntityList); }

void CubeEntity::draw(bool picking, bool detailed)
{
    const bool textured = !exploding && !picking && detailed && texture != 0;
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(cubeSize, cubeSize, cubeSize);
    if (exploding) {
        if (explosion)
            explosion->draw();
    } else {
        if (detailed)
            glColor4fv(colour.data());
        glCallList(cubeEntityList);
    }
    glPopMatrix();
    if (textured)
        glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}

// --- Cylinder --------------------------------------------------------------

VoxelMap* Cylinder::classVoxelMap = nullptr;

int Cylinder::segmentCount() { return segments; }

// 2n slices round, each one quad the whole length, the picture wrapped once
// round (s from 1 down to 0) and once along; then the two ends, top first.
// The sides are flat along the length, so a slice cut into rings would show
// the same pixels for many times the triangles. Sides and ends go into lists
// of their own, called by the cylinder's list: Mesa crashes in selection
// mode on a list that holds the quads and the polygons together.
void Cylinder::buildOnce()
{
    if (cylinderList)
        return;
    const int n = segments;
    const float r = radius_, half = length / 2;
    cylinderList = glGenLists(3);
    glNewList(cylinderList + 1, GL_COMPILE);
    glBegin(GL_QUADS);
    for (int j = 0; j < 2 * n; ++j) {
        const float s0 = 1.0f - float(j) / (2 * n), s1 = 1.0f - float(j + 1) / (2 * n);
        float x0, y0, x1, y1;
        sideEdges(n, r, j, x0, y0, x1, y1);
        glTexCoord2f(s0, 0.0f);
        glVertex3f(x0, y0, -half);
        glTexCoord2f(s0, 1.0f);
        glVertex3f(x0, y0, half);
        glTexCoord2f(s1, 1.0f);
        glVertex3f(x1, y1, half);
        glTexCoord2f(s1, 0.0f);
        glVertex3f(x1, y1, -half);
    }
    glEnd();
    // The ends have no picture coordinates of their own: they show the
    // texel the sides leave current, the one the last ring's last corner
    // had when the sides were cut into n rings.
    glTexCoord2f(0.0f, float(n - 1) / n);
    glEndList();
    glNewList(cylinderList + 2, GL_COMPILE);
    for (float z : {half, -half}) {
        glBegin(GL_POLYGON);
        for (int k = -n; k < n; ++k)
            glVertex3f(endX(n, r, k), endY(n, r, k), z);
        glEnd();
    }
    glEndList();
    glNewList(cylinderList, GL_COMPILE);
    glCallList(cylinderList + 1);
    glCallList(cylinderList + 2);
    glEndList();
    classVoxelMap = VoxelMap::forSurface("Cylinder", [n, r, half] {
        Surface surface;
        for (int j = 0; j < 2 * n; ++j) {
            float x0, y0, x1, y1;
            sideEdges(n, r, j, x0, y0, x1, y1);
            const float corners[4][3] = {{x0, y0, -half}, {x0, y0, half}, {x1, y1, half}, {x1, y1, -half}};
            addQuad(surface, corners[0], corners[1], corners[2], corners[3]);
        }
        for (float z : {half, -half}) {
            std::vector<float> end;
            for (int k = -n; k < n; ++k)
                end.insert(end.end(), {endX(n, r, k), endY(n, r, k), z});
            addPolygon(surface, end.data(), 2 * n);
        }
        return surface;
    });
}

Cylinder::Cylinder(int segmentCount) : Entity("Cylinder"), texture(0), length(CAN_LENGTH)
{
    if (!cylinderList && segmentCount > 0)
        segments = segmentCount;
    radius_ = CAN_RADIUS;
    buildOnce();
}

Cylinder::Cylinder(const char* name, unsigned int texture, float hitPoints)
    : Entity(name, hitPoints), texture(texture), length(CAN_LENGTH)
{
    radius_ = CAN_RADIUS;
    points = SCENERY_POINTS;
    buildOnce();
    voxelMap = classVoxelMap;
}

void Cylinder::drawShape() { callTwoSided(cylinderList); }

void Cylinder::draw(bool picking, bool detailed)
{
    drawTwoSided(*this, cylinderList, texture, picking, detailed);
}

// --- Sign ------------------------------------------------------------------

VoxelMap* Sign::classVoxelMap = nullptr;

Sign::Sign(const char* name, unsigned int texture, float hitPoints) : Entity(name, hitPoints), texture(texture)
{
    if (!signList) {
        signList = glGenLists(1);
        glNewList(signList, GL_COMPILE);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex3f(-1, -0.5f, 0);
        glTexCoord2f(1, 0);
        glVertex3f(1, -0.5f, 0);
        glTexCoord2f(1, 1);
        glVertex3f(1, 0.5f, 0);
        glTexCoord2f(0, 1);
        glVertex3f(-1, 0.5f, 0);
        glEnd();
        glEndList();
        classVoxelMap = VoxelMap::forSurface("Sign", [] {
            const float corners[4][3] = {{-1, -0.5f, 0}, {1, -0.5f, 0}, {1, 0.5f, 0}, {-1, 0.5f, 0}};
            Surface surface;
            addQuad(surface, corners[0], corners[1], corners[2], corners[3]);
            return surface;
        });
    }
    points = SCENERY_POINTS;
    voxelMap = classVoxelMap;
}

void Sign::drawShape() { callTwoSided(signList); }

void Sign::draw(bool picking, bool detailed)
{
    drawTwoSided(*this, signList, texture, picking, detailed);
}
