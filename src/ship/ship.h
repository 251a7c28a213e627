#pragma once
#include <memory>

#include "geometry/vector.h"
#include "ship/gauge_colour.h"

class Bitmap;

// The player's craft, which is also the camera of the main view. Its pose is
// kept as three column-major double matrices (the layout glGetDoublev gives):
// viewMatrix maps world to eye, shipMatrix is its inverse and rotationMatrix
// is viewMatrix without its translation (the radar camera). The eye looks
// along its -Z axis with +Y up, so "forward" is eye -Z and "down" is eye -Y.
//
// Turns asked for by the mouse and keys are queued and eased in by
// applyTurns once per tick. The products are computed in our own code with
// the same semantics as glRotated/glTranslated, so the flight needs no GL
// context; only loadView, loadRadarView and the draw calls touch GL.
class Ship {
public:
    Ship();
    ~Ship();
    Ship(const Ship&) = delete;
    Ship& operator=(const Ship&) = delete;

    // Pose and camera.
    void reset();                 // identity pose at the origin, crosshair at rest
    Vector position() const;      // world position (translation of shipMatrix)
    Vector forward() const;       // unit world direction of eye -Z
    Vector up() const;            // unit world direction of eye +Y, the roof
    Vector beamOrigin() const;    // one unit below the ship (eye -Y)
    void loadView() const;        // modelview = viewMatrix
    void loadRadarView() const;   // modelview = T(0,0,-2) * rotationMatrix

    // Flight.
    void fly();                   // one tick at the current speed
    void moveBy(float d);         // along the view axis; negative is backwards
    void bump(float distance);    // collision: stop, back off, take 0.25 damage
    void accelerate();            // +0.05, at most MAX_SPEED
    void decelerate();            // -0.1, down to 0
    float speed() const { return currentSpeed; }
    void setSpeed(float s) { currentSpeed = s; }

    // Turns: queued in degrees, consumed by applyTurns once per tick.
    void roll(bool direction);    // true banks right (picture turns counter-clockwise)
    void yaw(float units);        // 0.1 degree per unit, positive turns left
    void pitch(float units);      // 0.1 degree per unit, positive raises the nose
    void applyTurns();

    // Aiming: the crosshair creeps toward the pointer; true once it is there.
    bool aim(float dx, float dy, float aspect);
    void resetAim();

    // Bookkeeping read by the panel and changed by the world.
    void damage(float amount) { hull -= amount; }
    bool isDestroyed() const { return hull <= 0.0f; }
    void refuel() { fuel = 1.0f; }
    void addScore(int points) { score += points; }

    // Instruments (panel.cpp). drawStatus, drawLabel and drawGauge draw in the
    // status panel's ortho frame; drawCrosshair in the main view with its
    // perspective projection and an identity modelview.
    void drawStatus() const;
    void drawLabel(float x, float y, const char* text) const;
    void drawGauge(float value, float y, bool inverted) const;
    struct Gauge {
        float value, y;
        bool inverted;
    };
    void drawGauges(const Gauge* gauges, int count) const;
    void drawCrosshair(int mode) const;

    static constexpr float MAX_SPEED = 2.5f;

    bool aimAtRest = true;        // no aiming in progress
    bool crosshairHidden = false; // set by the shell when a left-button pick hits
    float aimX = 0.0f;            // crosshair offset in eye units at depth 0.1
    float aimY = 0.0f;
    float fuel = 0.75f;           // the weapons test and lower it directly
    double viewMatrix[16];
    double shipMatrix[16];
    double rotationMatrix[16];
    std::unique_ptr<Bitmap> markBitmap;   // question mark beside the query crosshair
    float hull = 1.0f;
    int score = 0;
    float pendingRoll = 0.0f;     // degrees still to turn
    float pendingPitch = 0.0f;
    float pendingYaw = 0.0f;

private:
    void translate(double d);
    void rotate(double angle, double x, double y, double z);
    Vector eyeDirection(double x, double y, double z) const;

    float currentSpeed = 0.0f;
};
