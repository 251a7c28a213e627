#pragma once

#include <vector>

#include "entities/entity.h"

class TranslucentSphere;
class VoxelMap;

// The burst of small grey cubes a solid entity turns into when it is
// destroyed: one cube for every set voxel of the shape's map, flying
// straight out from the model's centre, speeding up and shrinking with every
// step. The exploding entity owns it and draws it in place of its shape,
// inside whatever scale the shape applies.
//
// A step is taken once per shown frame (Entity::advanceFrame), apart from
// drawing: the burst may be drawn twice in a frame (under its hit flash) or
// not at all, and must play out alike either way.
class Explosion {
public:
    explicit Explosion(const VoxelMap& map);

    // One step: the cubes move on, speed up and shrink.
    void step();
    // The cubes as they are, at the current origin.
    void draw();

    struct Fragment {
        float position[3];      // model space, before the entity's own scale
        float velocity[3];      // added to position each step
    };

    std::vector<Fragment> fragments;    // in voxel order
    float scale = 1.0f;                 // shrinks by 2.5 % per step

private:
    // The cubes' corners and normals of the step being drawn, kept to save
    // allocating them again every frame.
    std::vector<float> vertices, normals;
};

// The swelling fireball where a fuel pod was shot: a yellow ball inside a red
// one, both see-through, growing by 5 % every second tick for 200 ticks. The
// World uses its radius as the reach of its damage.
class AtomicBlast : public Entity {
public:
    explicit AtomicBlast(float radius);
    ~AtomicBlast() override;

    void act() override;
    void draw(bool picking, bool detailed) override;

    TranslucentSphere* inner;   // owned
    TranslucentSphere* outer;   // owned
};
