#pragma once

#include "entities/entity.h"
#include "geometry/vector.h"

class AlienWorld;

// An alien egg ("Egg"). It floats until something disturbs it, by chance or
// by a hit; then it pulses, stretching along one axis and snapping back, and
// at the peak of its last pulse it asks the world to hatch it into a new
// creature.
//
// All eggs share one display list of the egg shape and one voxel map, built
// by the first egg of the run. The shape is a surface of revolution about z
// from -1 to 1, fatter toward -z, drawn scaled by the radius and the stretch.
class Eggshell : public Entity {
public:
    // The prototype: its flag picks the coarse shape (6 steps instead of 12)
    // when it is the first egg of the run.
    explicit Eggshell(bool lowDetail);
    Eggshell(AlienWorld* world, const char* name, float size, unsigned int texture, float hitPoints);

    void act() override;
    void onHit() override;
    void drawShape() override;
    void draw(bool picking, bool detailed) override;

    // Point k (0..n) of meridian j (0..2n) of the egg shape with n steps.
    static Vector shapePoint(int n, int meridian, int k);
    // Steps of the shared shape (fixed once it is built).
    static int resolution();

    AlienWorld* world = nullptr;    // borrowed; null for the prototype
    unsigned int texture = 0;       // GL texture name
    Vector stretch{1.0f, 1.0f, 1.0f};   // per-axis stretch, (1, 1, 1) at rest
    bool agitated = false;
    bool wobbling = false;          // a pulse is in progress
    int wobbleAxis = 0;
    float wobbleSpeed = 0.0f;       // change of the stretched axis per action
    int pulseCount = 0;
    int pulsesToHatch = 0;          // 2 to 6; the prototype never hatches

private:
    static void buildOnce();
    void pulse();
};
