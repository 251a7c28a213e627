#include "entities/projectiles.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "entities/target_registry.h"
#include "platform/viewport.h"
#include "geometry/random.h"

namespace {

// The bolt speeds up by half with every shown frame until it is at least
// this fast.
constexpr float LASER_TOP_SPEED = 500.0f;
constexpr float LASER_BOOST = 1.5f;
constexpr float LASER_LENGTH = 10.0f;
constexpr float LASER_WIDTH = 4.0f;

constexpr float HOMING_START = 0.05f;
constexpr float HOMING_GROWTH = 1.04f;
constexpr float HOMING_FULL = 1.0f;
constexpr int TORPEDO_ACT_PERIOD = 2;

// Shared by every torpedo: blue, white, green and cyan, each see-through.
const float TORPEDO_COLOURS[4][4] = {
    {0, 0, 1, 0.7f},
    {1, 1, 1, 0.6f},
    {0, 1, 0, 0.9f},
    {0, 1, 1, 0.5f},
};

// Four lines through the centre per ray, the ray mirrored three ways, so
// 24 rays make a dense, even burst.
void emitRayLines(const Vector& v)
{
    const float x = v[0], y = v[1], z = v[2];
    glVertex3f(-x, -y, -z);
    glVertex3f(x, y, z);
    glVertex3f(x, -y, -z);
    glVertex3f(-x, y, z);
    glVertex3f(x, y, -z);
    glVertex3f(-x, -y, z);
    glVertex3f(-x, y, -z);
    glVertex3f(x, -y, z);
}

// Takes the bolt list's z axis onto `tip`. Its x and y axes go onto two
// unit vectors across the tip, so the matrix stays invertible and the
// normals GL derives through it stay sound.
void stretchOnto(const Vector& tip, GLfloat m[16])
{
    Vector along = tip;
    along.normalize();
    // Any axis well away from the tip will do to start from.
    Vector start = std::fabs(along[0]) < 0.9f ? Vector(1, 0, 0) : Vector(0, 1, 0);
    Vector u = normcrossprod(start, along);
    Vector v = normcrossprod(along, u);
    const GLfloat columns[16] = {u[0], u[1], u[2], 0, v[0], v[1], v[2], 0,
                                 tip[0], tip[1], tip[2], 0, 0, 0, 0, 1};
    std::copy(columns, columns + 16, m);
}

// One list for every bolt: a line from the origin to (0, 0, 1), which each
// bolt stretches onto its own direction.
GLuint boltList()
{
    static GLuint list = 0;
    if (list == 0) {
        list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        glBegin(GL_LINES);
        glVertex3f(0, 0, 0);
        glVertex3f(0, 0, 1);
        glEnd();
        glEndList();
    }
    return list;
}

}  // namespace

Laser::Laser(const char* name, const Vector& direction, const Vector& /*origin*/)
    : Entity(name, 0.0f), direction(direction)
{
}

void Laser::advanceFrame()
{
    if (velocity.length() < LASER_TOP_SPEED)
        velocity *= LASER_BOOST;
}

// The line comes from a display list, never from glBegin/glEnd, because
// bolts are drawn in selection passes too and Mesa loses the vertex buffer
// of immediate-mode geometry drawn there.
void Laser::draw(bool, bool)
{
    Vector tip = direction * LASER_LENGTH;
    // A bolt without a direction is a line of no length: nothing to draw.
    if (!(tip.length() > 0.0f))
        return;
    GLfloat stretch[16];
    stretchOnto(tip, stretch);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(stretch);
    glLineWidth(scaledLineWidth(LASER_WIDTH));
    glCallList(boltList());
    glLineWidth(1.0f);
    glPopMatrix();
}

PhotonTorpedo::PhotonTorpedo(const char* name, const TargetRegistry* world, Entity* target)
    : Entity(name, 0.0f),
      world(world),
      target(target),
      targetSerial(target ? target->serial : 0),
      homing(HOMING_START)
{
    actPeriod = TORPEDO_ACT_PERIOD;
    for (int i = 0; i < RAY_COUNT; ++i) {
        rays[i] = Vector("RANDOM", 1.0f);
        rays[i].normalize();
        rayColours[i] = TORPEDO_COLOURS[randomNumber() % 4];
        rayLengths[i] = 1.0f;
    }
}

Entity* PhotonTorpedo::heldTarget() const
{
    if (!world || !world->holds(target, targetSerial))
        return nullptr;
    return target;
}

// New lengths every few ticks make the burst flicker.
void PhotonTorpedo::act()
{
    for (float& length : rayLengths)
        length = float(randomNumber() % 100) / 100.0f;
}

// Turns the heading toward the target, harder as homing grows, without
// changing the speed. A lost target leaves the heading as it is.
void PhotonTorpedo::move()
{
    homing *= HOMING_GROWTH;
    if (homing > HOMING_FULL)
        homing = HOMING_FULL;
    Entity* t = heldTarget();
    if (t) {
        Vector toTarget = t->position() - position_;
        float speed = velocity.length();
        velocity = velocity * (1.0f - homing) + toTarget * homing;
        velocity.normalize();
        velocity *= speed;
    } else {
        // Never look at it again, even if its address comes back to life.
        target = nullptr;
    }
    Entity::move();
}

// Not pickable: the burst is drawn only in the visible frame.
void PhotonTorpedo::draw(bool picking, bool)
{
    if (picking)
        return;
    glEnable(GL_BLEND);
    glLineWidth(scaledLineWidth(1.0f));
    glBegin(GL_LINES);
    for (int i = 0; i < RAY_COUNT; ++i) {
        if (rays[i].size() > 3 || rays[i].size() < 0)
            std::printf("vector trouble...\n");
        Vector v = rays[i] * rayLengths[i];
        // A ray without three components has nothing to draw along.
        if (v.size() < 3)
            continue;
        glColor4fv(rayColours[i]);
        emitRayLines(v);
    }
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_BLEND);
}
