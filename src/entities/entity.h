#pragma once
#include <cstdint>

#include "geometry/vector.h"

class VoxelMap;
class Explosion;

// Common base of everything that lives in the World: planets, pickups,
// aliens, projectiles, flashes and the star field.
//
// The World and the derived classes read and write most of the state
// directly (lifetime, labelHidden, mass, actPeriod, points, ...), so the
// fields are public. Six fields share their names with the accessors the
// rest of the game calls (name(), position(), radius(), radarColour(),
// hitPoints(), maxHitPoints()); those fields carry a trailing underscore.
//
// Construction and the per-tick step need no GL context: the orientation is
// kept with the same arithmetic glRotated uses, so the simulation can run
// (and be tested) headless. Only the drawing operations touch GL.
class Entity {
public:
    explicit Entity(const char* name);
    Entity(const char* name, float hitPoints);
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Overridable behaviour, in this order.
    virtual void act();                                // every actPeriod + 1 updates
    virtual void onHit();                              // after takeDamage lowered hitPoints
    virtual void drawShape();                          // bare geometry in model space
    virtual void spin();                               // turn orientation about spinAxis
    virtual void move();                               // position += velocity * 0.01
    virtual void draw(bool picking, bool detailed) = 0;
    // Once per shown frame, whether or not the entity is drawn in it: the
    // effects that run at the frame rate (debris, a bolt's speed-up) move
    // on here and never while drawing, so a picking pass or a second draw
    // in the same frame changes nothing.
    virtual void advanceFrame();

    const char* name() const { return name_; }
    // The name doubles as the kind: "Laser", "Fuel", "Stars", ...
    bool isKind(const char* kind) const;
    void setPosition(const Vector& p);
    void setPosition(float x, float y, float z);
    Vector position() const { return position_; }
    void setVelocity(const Vector& v);
    void setVelocity(float x, float y, float z);
    void setSpin(float rate, const Vector& axis);
    void setSpin(float rate, float x, float y, float z);
    void setRadius(float r) { radius_ = r; }
    float radius() const { return radius_; }
    void setRadarColour(const Vector& c);
    void setRadarColour(float r, float g, float b);
    Vector radarColour() const { return radarColour_; }
    float hitPoints() const { return hitPoints_; }
    float maxHitPoints() const { return maxHitPoints_; }
    void setHitPoints(float h) { hitPoints_ = h; }

    void startFlash();
    void takeDamage(float amount);
    bool explode();
    bool isDead() const { return lifetime == 0; }
    void update();
    void render(bool picking, bool detailed);
    void drawHalo(float scale, const Vector& colour);
    void print() const;

    bool exploding;
    const char* name_;          // borrowed, never freed
    Vector spinAxis;            // world-space axis, any length
    float mass;
    Vector velocity;            // world units per 100 ticks
    int actPeriod;
    int lifetime;               // ticks left; -1 unlimited, 0 dead
    int points;
    bool labelHidden;
    int shakeTicks;
    int actCountdown;
    float spinRate;             // degrees per tick
    float radius_;
    bool flashing;
    float flashScale;
    float hitPoints_;
    float maxHitPoints_;
    Vector radarColour_;
    Vector position_;
    double orientation[16];     // column-major, applied after the translation
    VoxelMap* voxelMap;         // shared by the shape class, never freed here
    Explosion* explosion;       // owned
    // Unique for the whole run and never reused, unlike ids and addresses:
    // whoever holds an entity across ticks keeps this too, to tell it from a
    // newcomer that took over its place (see World::holds).
    const std::uint64_t serial;

private:
    void drawPointsLabel();
    void drawHitFlash();
};

// The health ramp of the hit flash: green at full health through yellow to
// red, as the fraction f = hitPoints / maxHitPoints falls.
void flashColour(float f, float& red, float& green);
