#include "entities/conic.h"

#include <GL/gl.h>

#include <cmath>

#include "entities/alien_world.h"
#include "entities/explosion.h"
#include "geometry/voxel_map.h"

namespace {

constexpr float CONIC_RADIUS = 1.6f;
constexpr int CONIC_POINTS = 5000;
constexpr float SPEED = 2.2f;          // units per tick, both ways
constexpr float FIRING_RANGE = 12.0f;
constexpr float RETURN_RANGE = 90.0f;

constexpr int LAYERS = 3;
constexpr int CONES = 6;
constexpr int RIM_STEPS = 24;          // 15 degrees each

struct Layer {
    float colour[4];
    float rimRadius;
    float length;
};

// Each layer a little wider and shorter than the one before, so all three
// show.
const Layer LAYER_LOOK[LAYERS] = {
    {{1.0f, 1.0f, 1.0f, 0.6f}, 0.25f, 0.8f},
    {{0.0f, 0.0f, 0.0f, 0.6f}, 0.25f * 1.15f, 0.8f * 0.85f},
    {{1.0f, 0.0f, 0.0f, 0.5f}, 0.25f * 1.15f * 1.15f, 0.8f * 0.85f * 0.85f},
};

bool built = false;
unsigned int conicList = 0;
VoxelMap* conicMap = nullptr;

// A fan from the apex at the origin to a rim circle at z = length.
void cone(float rimRadius, float length)
{
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0.0f, 0.0f, 0.0f);
    for (int k = 0; k <= RIM_STEPS; ++k) {
        const double theta = k * M_PI / 12.0;
        glVertex3f(float(rimRadius * std::cos(theta)), float(rimRadius * std::sin(theta)), length);
    }
    glVertex3f(rimRadius, 0.0f, length);
    glEnd();
}

// After each cone the matrix turns so that the six cones of a layer point
// along +z, +x, -z, -x, -y and +y of the matrix the layer started with.
// The turns stay in the list: callers push and pop around it.
void turnAfterCone(int j)
{
    if (j <= 2)
        glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    else if (j == 3)
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    else if (j == 4)
        glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
}

}  // namespace

void Conic::buildOnce()
{
    if (built)
        return;
    built = true;
    conicList = glGenLists(1);
    glNewList(conicList, GL_COMPILE);
    for (const Layer& layer : LAYER_LOOK) {
        glColor4fv(layer.colour);
        for (int j = 0; j < CONES; ++j) {
            cone(layer.rimRadius, layer.length);
            turnAfterCone(j);
        }
    }
    glEndList();
    // The list turns the matrix; every look of the scan starts afresh.
    conicMap = VoxelMap::forShape("Conic", [] {
        glPushMatrix();
        glCallList(conicList);
        glPopMatrix();
    });
}

Conic::Conic(AlienWorld* world, const char* name, float hitPoints)
    : Entity(name, hitPoints), world(world), mode(APPROACHING)
{
    radius_ = CONIC_RADIUS;
    points = CONIC_POINTS;
    buildOnce();
    voxelMap = conicMap;
}

void Conic::drawShape() { glCallList(conicList); }

void Conic::move()
{
    if (exploding || !world)
        return;
    Vector toShip = world->offsetToShip(this);
    const float distance = toShip.length();
    toShip.normalize();
    if (mode == APPROACHING) {
        position_ += toShip * SPEED;
        if (distance < FIRING_RANGE) {
            world->fireAlienShot(position_ + toShip, toShip);
            mode = FLEEING;
        }
    } else {
        position_ -= toShip * SPEED;
        if (distance > RETURN_RANGE)
            mode = APPROACHING;
    }
}

void Conic::draw(bool, bool)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    if (!exploding)
        glCallList(conicList);
    else if (explosion)
        explosion->draw();
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
