#include "ship/ship.h"

#include <GL/gl.h>

#include <cmath>

#include "geometry/matrix.h"
#include "images/bitmap.h"

namespace {

constexpr float ACCELERATION = 0.05f;
constexpr float BRAKING = 0.1f;
constexpr float STOPPED = 0.001f;       // slower than this counts as standing still
constexpr float TURN_UNIT = 0.1f;       // degrees per unit of yaw/pitch (one mouse pixel)
constexpr float ROLL_STEP = 6.0f;       // one key press
constexpr float ROLL_RATE = 1.2f;       // degrees per tick
constexpr float TURN_RATE = 1.5f;       // degrees per tick between easing and the last bit
constexpr float EASE_ABOVE = 6.0f;      // larger turns take a quarter per tick
constexpr float TURN_DEADBAND = 0.001f;
constexpr float BUMP_DAMAGE = 0.25f;
constexpr float AIM_REACH = 0.058f;     // crosshair range at depth 0.1 for a full pointer offset
constexpr float AIM_STEP = 0.002f;
constexpr float AIM_SNAP = 0.006f;
constexpr double RADAR_DISTANCE = 2.0;

// The share of a pending yaw or pitch taken this tick: big turns ease out by a
// quarter, middling ones go at a steady rate, the last bit is taken whole.
float turnPortion(float pending)
{
    float size = std::fabs(pending);
    if (size >= EASE_ABOVE)
        return pending / 4.0f;
    if (size < TURN_RATE)
        return pending;
    return pending < 0.0f ? -TURN_RATE : TURN_RATE;
}

// One step of the crosshair toward its target; false while still moving.
bool creep(float& value, float target)
{
    if (std::fabs(value - target) < AIM_SNAP) {
        value = target;
        return true;
    }
    value += (value - target <= 0.0f) ? AIM_STEP : -AIM_STEP;
    return false;
}

}  // namespace

Ship::Ship()
{
    fuel = 0.75f;
    hull = 1.0f;
    currentSpeed = 0.0f;
    score = 0;
    reset();
    pendingRoll = pendingPitch = pendingYaw = 0.0f;
    markBitmap = std::make_unique<Bitmap>("ppm/qmark.ppm");
}

Ship::~Ship() = default;

void Ship::reset()
{
    matrix::identity(viewMatrix);
    matrix::identity(shipMatrix);
    matrix::identity(rotationMatrix);
    resetAim();
}

void Ship::resetAim()
{
    aimAtRest = true;
    crosshairHidden = false;
    aimX = aimY = 0.0f;
}

// Moving the ship forward by d moves the world toward the eye's +Z: the view
// takes the inverse motion on the left, the ship's own matrix the motion on
// the right, so the two stay inverse to each other.
void Ship::translate(double d)
{
    double t[16];
    matrix::translation(t, 0.0, 0.0, d);
    matrix::multiply(viewMatrix, t, viewMatrix);
    matrix::translation(t, 0.0, 0.0, -d);
    matrix::multiply(shipMatrix, shipMatrix, t);
}

// Turns the world by angle about an eye axis (the ship turns the other way).
void Ship::rotate(double angle, double x, double y, double z)
{
    double r[16];
    matrix::rotation(r, angle, x, y, z);
    matrix::multiply(viewMatrix, r, viewMatrix);
    matrix::multiply(rotationMatrix, r, rotationMatrix);
    matrix::rotation(r, -angle, x, y, z);
    matrix::multiply(shipMatrix, shipMatrix, r);
}

Vector Ship::position() const
{
    double w = shipMatrix[15];
    if (w == 1.0)
        return Vector(float(shipMatrix[12]), float(shipMatrix[13]), float(shipMatrix[14]));
    return Vector(float(shipMatrix[12] / w), float(shipMatrix[13] / w), float(shipMatrix[14] / w));
}

// An eye direction in world space: the view's rotation is orthonormal, so its
// transpose takes eye directions back to the world.
Vector Ship::eyeDirection(double x, double y, double z) const
{
    const double* m = viewMatrix;
    Vector v(float(m[0] * x + m[1] * y + m[2] * z),
             float(m[4] * x + m[5] * y + m[6] * z),
             float(m[8] * x + m[9] * y + m[10] * z));
    v.normalize();
    return v;
}

Vector Ship::forward() const
{
    return eyeDirection(0.0, 0.0, -1.0);
}

Vector Ship::up() const
{
    return eyeDirection(0.0, 1.0, 0.0);
}

Vector Ship::beamOrigin() const
{
    return position() + eyeDirection(0.0, -1.0, 0.0);
}

void Ship::loadView() const
{
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(viewMatrix);
}

void Ship::loadRadarView() const
{
    double back[16];
    double radar[16];
    matrix::translation(back, 0.0, 0.0, -RADAR_DISTANCE);
    matrix::multiply(radar, back, rotationMatrix);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(radar);
}

void Ship::fly()
{
    translate(currentSpeed);
}

void Ship::moveBy(float d)
{
    translate(d);
}

void Ship::bump(float distance)
{
    currentSpeed = 0.0f;
    moveBy(-distance);
    damage(BUMP_DAMAGE);
}

void Ship::accelerate()
{
    if (currentSpeed < MAX_SPEED)
        currentSpeed += ACCELERATION;
    if (currentSpeed > MAX_SPEED)
        currentSpeed = MAX_SPEED;
}

void Ship::decelerate()
{
    if (currentSpeed > 0.0f)
        currentSpeed -= BRAKING;
    if (currentSpeed < STOPPED)
        currentSpeed = 0.0f;
}

// A second press in the same direction while a roll is pending does nothing;
// a press the other way cancels or reverses it.
void Ship::roll(bool direction)
{
    if (direction) {
        if (pendingRoll <= 0.0f)
            pendingRoll += ROLL_STEP;
    } else {
        if (pendingRoll >= 0.0f)
            pendingRoll -= ROLL_STEP;
    }
}

void Ship::yaw(float units)
{
    pendingYaw += TURN_UNIT * units;
}

void Ship::pitch(float units)
{
    pendingPitch += TURN_UNIT * units;
}

void Ship::applyTurns()
{
    if (std::fabs(pendingRoll) > TURN_DEADBAND) {
        float size = std::fmin(ROLL_RATE, std::fabs(pendingRoll));
        float c = pendingRoll < 0.0f ? -size : size;
        pendingRoll -= c;
        rotate(c, 0.0, 0.0, 1.0);
    }
    if (std::fabs(pendingYaw) > TURN_DEADBAND) {
        float d = turnPortion(pendingYaw);
        pendingYaw -= d;
        rotate(-d, 0.0, 1.0, 0.0);
    }
    if (std::fabs(pendingPitch) > TURN_DEADBAND) {
        float d = turnPortion(pendingPitch);
        pendingPitch -= d;
        rotate(-d, 1.0, 0.0, 0.0);
    }
}

bool Ship::aim(float dx, float dy, float aspect)
{
    aimAtRest = false;
    bool settled = creep(aimX, AIM_REACH * aspect * dx);
    settled = creep(aimY, AIM_REACH * dy) && settled;
    return settled;
}
