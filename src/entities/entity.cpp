#include "entities/entity.h"
#include "images/bitmap_text.h"

#include "entities/explosion.h"
#include "entities/sphere.h"
#include "geometry/matrix.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>

namespace {

// "Never" in practice: an entity that keeps the default acts once, on its
// first update, and not again for the rest of a game.
constexpr int NEVER_AGAIN = 0x0EFFFFFF;

// Below this many hit points a flash fraction would be meaningless, so the
// full-health reference falls back to 1.
constexpr float NO_HIT_POINTS = 0.00001f;

constexpr int SHAKE_TICKS_PER_HIT = 15;
constexpr float SHAKE_AMPLITUDE = 0.02f;
constexpr float FLASH_GROWTH = 1.25f;
constexpr float FLASH_DECAY = 0.92f;
constexpr float FLASH_VISIBLE_ABOVE = 1.1f;
constexpr float STILL_SPIN_RATE = 0.0001f;
constexpr float WRECK_SPIN_DECAY = 0.9f;
constexpr int DEBRIS_LIFETIME = 300;

std::uint64_t lastSerial = 0;

}  // namespace

Entity::Entity(const char* name) : Entity(name, 0.0f) {}

Entity::Entity(const char* name, float hitPoints)
    : exploding(false),
      name_(name),
      spinAxis(3),
      mass(1.0f),
      velocity(3),
      actPeriod(NEVER_AGAIN),
      lifetime(-1),
      points(0),
      labelHidden(false),
      shakeTicks(0),
      actCountdown(0),
      spinRate(0.0f),
      radius_(1.0f),
      flashing(false),
      flashScale(1.0f),
      hitPoints_(hitPoints),
      maxHitPoints_(hitPoints > NO_HIT_POINTS ? hitPoints : 1.0f),
      radarColour_(3),
      position_(3),
      voxelMap(nullptr),
      explosion(nullptr),
      serial(++lastSerial)
{
    matrix::identity(orientation);
}

Entity::~Entity()
{
    delete explosion;
}

void Entity::act() {}
void Entity::onHit() {}
void Entity::drawShape() {}

void Entity::spin()
{
    if (exploding) spinRate *= WRECK_SPIN_DECAY;
    // The turn stands on the left, so spinAxis is a world-space axis.
    double turn[16];
    matrix::rotation(turn, spinRate, spinAxis[0], spinAxis[1], spinAxis[2]);
    matrix::multiply(orientation, turn, orientation);
}

void Entity::move()
{
    position_ += velocity * 0.01f;
}

void Entity::advanceFrame()
{
    if (explosion)
        explosion->step();
}

void Entity::setPosition(const Vector& p) { position_ = p; }
void Entity::setPosition(float x, float y, float z) { position_.set(x, y, z); }
void Entity::setVelocity(const Vector& v) { velocity = v; }
void Entity::setVelocity(float x, float y, float z) { velocity.set(x, y, z); }

void Entity::setSpin(float rate, const Vector& axis)
{
    spinRate = rate;
    spinAxis = axis;
}

void Entity::setSpin(float rate, float x, float y, float z)
{
    spinRate = rate;
    spinAxis.set(x, y, z);
}

void Entity::setRadarColour(const Vector& c) { radarColour_ = c; }
void Entity::setRadarColour(float r, float g, float b) { radarColour_.set(r, g, b); }

void Entity::startFlash()
{
    flashing = true;
    flashScale *= FLASH_GROWTH;
}

// Death is the World's call: it checks the hit points after the hit and
// explodes the entity itself.
void Entity::takeDamage(float amount)
{
    if (hitPoints_ <= 0) return;
    hitPoints_ -= amount;
    startFlash();
    shakeTicks = SHAKE_TICKS_PER_HIT;
    onHit();
}

bool Entity::explode()
{
    if (exploding) return false;
    if (voxelMap) {
        shakeTicks = 0;
        exploding = true;
        explosion = new Explosion(*voxelMap);
        lifetime = DEBRIS_LIFETIME;
    } else {
        // Nothing to burst into: the entity is gone after the next update.
        lifetime = 1;
    }
    return true;
}

void Entity::update()
{
    if (lifetime > 0) --lifetime;
    if (flashScale > 1.0f) {
        flashScale *= FLASH_DECAY;
        if (flashScale <= 1.0f) {
            flashing = false;
            flashScale = 1.0f;
        }
    }
    if (--actCountdown < 0) {
        act();
        actCountdown = actPeriod;
    }
    if (shakeTicks > 0) {
        --shakeTicks;
        position_ += Vector("RANDOM", SHAKE_AMPLITUDE);
    }
    move();
    if (spinRate > STILL_SPIN_RATE) spin();
}

void Entity::render(bool picking, bool detailed)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(position_[0], position_[1], position_[2]);
    glMultMatrixd(orientation);
    glColor3f(1, 1, 1);
    draw(picking, detailed);
    // The label is drawn while picking too; a bitmap adds no hit.
    if (exploding && !labelHidden) drawPointsLabel();
    if (!picking && flashing && flashScale > FLASH_VISIBLE_ABOVE) drawHitFlash();
    glPopMatrix();
}

void Entity::drawPointsLabel()
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", points);
    glEnable(GL_COLOR_MATERIAL);
    // Red warns that destroying this one cost points.
    if (points >= 0)
        glColor4f(1, 1, 0, 1);
    else
        glColor4f(1, 0, 0, 1);
    // The label tags the debris from above: drawn unlit, since the raster
    // colour would be lit with whatever normal the debris left behind (black,
    // as often as not), and over the debris, which would hide it for the
    // first seconds while the cubes still crowd round the centre.
    const bool lighting = glIsEnabled(GL_LIGHTING);
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glRasterPos3f(0, 0, 0);
    drawBitmapText(text);
    if (lighting)
        glEnable(GL_LIGHTING);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
}

void flashColour(float f, float& red, float& green)
{
    red = 1.0f;
    green = 1.0f;
    if (f >= 0.75f)
        red = 0.0f;
    else if (f > 0.5f)
        red = (0.75f - f) * 4.0f;
    else if (f < 0.5f && f > 0.25f)
        green = (f - 0.25f) * 4.0f;
    else if (f <= 0.25f)
        green = 0.0f;
}

// A translucent copy of the shape, grown by flashScale and tinted by health.
// It is drawn without detail so the entity's own colours don't replace the
// tint.
void Entity::drawHitFlash()
{
    glDisable(GL_CULL_FACE);
    glScalef(flashScale, flashScale, flashScale);
    glEnable(GL_BLEND);
    float red, green;
    flashColour(hitPoints_ / maxHitPoints_, red, green);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(red, green, 0, 0.5f);
    draw(false, false);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
}

void Entity::drawHalo(float scale, const Vector& colour)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(position_[0], position_[1], position_[2]);
    glMultMatrixd(orientation);
    const float s = scale * radius_;
    glScalef(s, s, s);
    glDisable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glColor4fv(colour.data());
    glCallList(Sphere::unitSphereList());
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glPopMatrix();
}

void Entity::print() const
{
    std::printf("%s\n", name_);
    position_.print("position");
    velocity.print("velocity");
}

bool Entity::isKind(const char* kind) const
{
    return std::strcmp(name_, kind) == 0;
}
