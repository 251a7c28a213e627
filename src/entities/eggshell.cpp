#include "entities/eggshell.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "entities/alien_world.h"
#include "entities/explosion.h"
#include "geometry/voxel_map.h"
#include "geometry/random.h"

namespace {

constexpr int DETAILED_STEPS = 12;
constexpr int COARSE_STEPS = 6;
constexpr int EGG_POINTS = 1000;
constexpr int EGG_ACT_PERIOD = 3;

// Chances per action, as 1 in n.
constexpr int WAKE_CHANCE = 800;
constexpr int PULSE_CHANCE = 10;

// A pulse grows at a speed drawn from 0.10 to 0.37 that decays by 5% per
// action; once it has slowed below PEAK_SPEED the egg snaps back at
// RETURN_SPEED, overshooting through a mirrored shape while the speed halves,
// until it is slow enough to settle at rest.
constexpr float START_SPEED = 0.1f;
constexpr float START_SPEED_STEP = 0.03f;
constexpr float SPEED_DECAY = 0.95f;
constexpr float PEAK_SPEED = 0.05f;
constexpr float RETURN_SPEED = -0.6f;
constexpr float SETTLE_SPEED = 0.1f;

int steps = DETAILED_STEPS;
bool built = false;
unsigned int eggList = 0;
VoxelMap* eggMap = nullptr;

}  // namespace

// A cubic Bezier from the bottom pole out along the meridian's direction and
// up to the top pole: the radius is 3t(1 - t), widest a little below the
// middle.
Vector Eggshell::shapePoint(int n, int meridian, int k)
{
    const double theta = meridian * M_PI / n;
    const double t = double(k) / n;
    const double u = 1.0 - t;
    const double r = 3.0 * t * u * u + 3.0 * t * t * u;
    const double z = -u * u * u - 3.0 * t * u * u + 0.5 * 3.0 * t * t * u + t * t * t;
    return Vector(float(r * std::cos(theta)), float(r * std::sin(theta)), float(z));
}

// Each quad carries the whole picture; the normals are the points
// themselves, which is close enough on a body this round.
void Eggshell::buildOnce()
{
    if (built)
        return;
    built = true;
    const int n = steps;
    eggList = glGenLists(1);
    glNewList(eggList, GL_COMPILE);
    glBegin(GL_QUADS);
    for (int j = 1; j <= 2 * n; ++j) {
        for (int k = 0; k < n; ++k) {
            const Vector corners[4] = {shapePoint(n, j, k), shapePoint(n, j - 1, k),
                                       shapePoint(n, j - 1, k + 1), shapePoint(n, j, k + 1)};
            const float texture[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
            for (int c = 0; c < 4; ++c) {
                glNormal3fv(corners[c].data());
                glTexCoord2fv(texture[c]);
                glVertex3fv(corners[c].data());
            }
        }
    }
    glEnd();
    glEndList();
    eggMap = VoxelMap::forSurface("Eggshell", [n] {
        Surface surface;
        // Its map was first scanned after the sign's, whose two-sided
        // drawing left back faces culled: the maps kept since are those.
        surface.frontFacesOnly = true;
        for (int j = 1; j <= 2 * n; ++j)
            for (int k = 0; k < n; ++k)
                addQuad(surface, shapePoint(n, j, k).data(), shapePoint(n, j - 1, k).data(),
                        shapePoint(n, j - 1, k + 1).data(), shapePoint(n, j, k + 1).data());
        return surface;
    });
}

int Eggshell::resolution() { return steps; }

Eggshell::Eggshell(bool lowDetail) : Entity("Egg", 0.0f)
{
    if (!built)
        steps = lowDetail ? COARSE_STEPS : DETAILED_STEPS;
    buildOnce();
}

Eggshell::Eggshell(AlienWorld* world, const char* name, float size, unsigned int texture, float hitPoints)
    : Entity(name, hitPoints), world(world), texture(texture), pulsesToHatch(randomNumber() % 5 + 2)
{
    radius_ = size;
    points = EGG_POINTS;
    actPeriod = EGG_ACT_PERIOD;
    buildOnce();
    voxelMap = eggMap;
}

void Eggshell::act()
{
    if (exploding)
        return;
    if (!agitated) {
        if (randomNumber() % WAKE_CHANCE == 0)
            agitated = true;
        return;
    }
    if (!wobbling) {
        if (randomNumber() % PULSE_CHANCE == 0)
            wobbling = true;
        wobbleAxis = randomNumber() % 3;
        wobbleSpeed = float(randomNumber() % 10) * START_SPEED_STEP + START_SPEED;
        return;
    }
    pulse();
}

void Eggshell::pulse()
{
    float& s = stretch[wobbleAxis];
    s += wobbleSpeed;
    if (wobbleSpeed > 0.0f) {
        wobbleSpeed *= SPEED_DECAY;
        if (wobbleSpeed < PEAK_SPEED) {
            wobbleSpeed = RETURN_SPEED;
            ++pulseCount;
            if (pulseCount >= pulsesToHatch && world) {
                // The burst shows no points: nobody earned them.
                labelHidden = true;
                // A full world has no room for the hatchling: the egg stays
                // and tries again at the peak of its next pulse.
                if (!world->hatch(this))
                    labelHidden = false;
                return;
            }
        }
    }
    if (s < 1.0f) {
        if (std::fabs(wobbleSpeed) < SETTLE_SPEED) {
            s = 1.0f;
            wobbling = false;
        } else {
            // Overshoot: the egg is drawn mirrored along the axis for a moment.
            s = -s;
            wobbleSpeed *= 0.5f;
        }
    }
}

void Eggshell::onHit() { agitated = true; }

void Eggshell::drawShape() { glCallList(eggList); }

// Face culling stays off: a mirrored egg shows its inside faces.
void Eggshell::draw(bool picking, bool detailed)
{
    const bool textured = !picking && detailed && !exploding;
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(stretch[0] * radius_, stretch[1] * radius_, stretch[2] * radius_);
    if (!exploding)
        glCallList(eggList);
    else if (explosion)
        explosion->draw();
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    if (textured)
        glDisable(GL_TEXTURE_2D);
}
