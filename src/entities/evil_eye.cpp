#include "entities/evil_eye.h"

#include <GL/gl.h>

#include <cmath>

#include "entities/alien_world.h"
#include "entities/explosion.h"
#include "geometry/voxel_map.h"

namespace {

constexpr float PI = 3.14159265358979f;

constexpr float EDGE = 1.5f;
constexpr float MODEL_SCALE = 2.0f;
constexpr float BODY_RADIUS = 0.8f;    // times the model scale
constexpr int EYE_POINTS = 5000;

constexpr float STEP = 0.2f;           // units per tick, sideways and up or down
constexpr float TURN = PI / 120.0f;    // per tick
constexpr float FACING_TOLERANCE = PI / 80.0f;
constexpr float SIGHTING_HALF_WIDTH = PI / 20.0f;
constexpr float SIGHTING_RANGE = 50.0f;
constexpr float FAR = 30.0f;
constexpr float NEAR = 10.0f;
constexpr int FIRE_INTERVAL = 50;
// The eye face's centre lies at this azimuth in the model, so the model is
// turned by the goal's azimuth less this to look at the goal.
constexpr float EYE_FACE_AZIMUTH = PI / 3.0f;
// Polar angles of the goal within which the eye counts as level with it.
constexpr double LEVEL_LOW = 0.45 * M_PI;
constexpr double LEVEL_HIGH = 0.55 * M_PI;

bool built = false;
unsigned int faceList = 0;   // the eye face; sides and base follow it
VoxelMap* eyeMap = nullptr;

void triangle(int a, int b, int c)
{
    const Vector p[3] = {EvilEye::corner(a), EvilEye::corner(b), EvilEye::corner(c)};
    // The picture's top middle on the first corner, its lower corners on the
    // other two.
    const float texture[3][2] = {{0.5f, 0.0f}, {0.0f, 0.75f}, {1.0f, 0.75f}};
    Vector centroid = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
    glNormal3fv(centroid.data());
    for (int k = 0; k < 3; ++k) {
        glTexCoord2fv(texture[k]);
        glVertex3fv(p[k].data());
    }
}

void compile(unsigned int list, const int (*triangles)[3], int count)
{
    glNewList(list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < count; ++i)
        triangle(triangles[i][0], triangles[i][1], triangles[i][2]);
    glEnd();
    glEndList();
}

}  // namespace

Vector EvilEye::corner(int i)
{
    const float a = EDGE;
    const float s3 = std::sqrt(3.0f), s6 = std::sqrt(6.0f);
    switch (i) {
    case 0: return Vector(0.0f, 0.0f, s6 * a / 4.0f);
    case 1: return Vector(s3 * a / 3.0f, 0.0f, -s6 * a / 12.0f);
    case 2: return Vector(-s3 * a / 6.0f, a / 2.0f, -s6 * a / 12.0f);
    default: return Vector(-s3 * a / 6.0f, -a / 2.0f, -s6 * a / 12.0f);
    }
}

void EvilEye::buildOnce()
{
    if (built)
        return;
    built = true;
    const int face[1][3] = {{0, 2, 1}};
    const int sides[2][3] = {{0, 3, 2}, {0, 3, 1}};
    const int base[1][3] = {{1, 3, 2}};
    faceList = glGenLists(3);
    compile(faceList, face, 1);
    compile(faceList + 1, sides, 2);
    compile(faceList + 2, base, 1);
    // Its GL scan, with back faces culled (see Eggshell), found 11 voxels
    // otherwise: faces seen edge-on have an area, or none, by the rounding
    // of the driver's own vertex arithmetic. The map computed here is the
    // same everywhere, under a cache name of its own ("EvilEye.v2.voxels"),
    // so that no machine keeps the old one.
    constexpr int CPU_SCAN = 2;
    eyeMap = VoxelMap::forSurface("EvilEye", [&] {
        Surface surface;
        surface.frontFacesOnly = true;
        for (const auto* part : {face, sides, base}) {
            const int count = part == sides ? 2 : 1;
            for (int i = 0; i < count; ++i)
                addTriangle(surface, corner(part[i][0]).data(), corner(part[i][1]).data(), corner(part[i][2]).data());
        }
        return surface;
    }, CPU_SCAN);
}

EvilEye::EvilEye(AlienWorld* world, unsigned int faceTexture, unsigned int bodyTexture, float hitPoints)
    : Entity("EvilEye", hitPoints),
      world(world),
      faceTexture(faceTexture),
      bodyTexture(bodyTexture),
      modelScale(MODEL_SCALE),
      heading(0.0f),
      destination(3),
      fireCountdown(0),
      hunting(false),
      facing(false)
{
    radius_ = BODY_RADIUS * modelScale;
    points = EYE_POINTS;
    if (world)
        destination = world->randomPosition();
    buildOnce();
    voxelMap = eyeMap;
}

// Shot at, it turns on the ship at once, wherever it was looking.
void EvilEye::onHit()
{
    hunting = true;
    facing = false;
}

void EvilEye::drawShape()
{
    glCallList(faceList);
    glCallList(faceList + 1);
    glCallList(faceList + 2);
}

void EvilEye::move()
{
    if (exploding || !world)
        return;
    const Vector toShip = world->offsetToShip(this);
    Vector w = hunting ? toShip : destination - position_;
    const float distance = w.length();
    w.normalize();
    float azimuth = 0.0f, polar = 0.0f;
    w.angles(azimuth, polar);
    Vector shipDirection = toShip;
    shipDirection.normalize();
    float shipAzimuth = 0.0f, shipPolar = 0.0f;
    shipDirection.angles(shipAzimuth, shipPolar);

    // The heading is never wrapped, so a goal crossing the -x axis makes the
    // eye turn the long way round.
    const float wantedHeading = azimuth - EYE_FACE_AZIMUTH;
    if (!facing) {
        if (heading < wantedHeading)
            heading += TURN;
        else if (heading > wantedHeading)
            heading -= TURN;
    }
    facing = std::fabs(heading - wantedHeading) < FACING_TOLERANCE;

    bool level = false;
    if (polar < LEVEL_LOW)
        position_[2] += STEP;
    else if (polar > LEVEL_HIGH)
        position_[2] -= STEP;
    else
        level = true;

    // A wanderer notices the ship only when it lies almost straight ahead on
    // its way.
    if (std::fabs(shipAzimuth - azimuth) < SIGHTING_HALF_WIDTH && toShip.length() < SIGHTING_RANGE)
        hunting = true;

    if (!facing)
        return;
    if (distance >= FAR) {
        position_[0] += std::cos(azimuth) * STEP;
        position_[1] += std::sin(azimuth) * STEP;
    } else if (distance <= NEAR) {
        position_[0] -= std::cos(azimuth) * STEP;
        position_[1] -= std::sin(azimuth) * STEP;
    } else if (!hunting) {
        destination = world->randomPosition();
        facing = false;
    } else if (level && --fireCountdown <= 0) {
        world->fireAlienShot(position_ + w, w);
        fireCountdown = FIRE_INTERVAL;
    }
}

void EvilEye::draw(bool picking, bool detailed)
{
    const bool textured = !picking && detailed;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(modelScale, modelScale, modelScale);
    glRotatef(heading * 180.0f / PI, 0.0f, 0.0f, 1.0f);
    if (!exploding) {
        glDisable(GL_CULL_FACE);
        if (textured) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, faceTexture);
        }
        glCallList(faceList);
        if (textured)
            glBindTexture(GL_TEXTURE_2D, bodyTexture);
        glCallList(faceList + 1);
        glCallList(faceList + 2);
        if (textured)
            glDisable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);
    } else if (explosion) {
        explosion->draw();
    }
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
