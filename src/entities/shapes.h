#pragma once

#include "entities/entity.h"
#include "geometry/vector.h"

class VoxelMap;

// The textured solid shapes of the scenery and pickups. Each class compiles
// its geometry once, when its first instance is made, and reads or scans its
// voxel map at the same moment; every later instance shares both.

// A textured cube, the size scaling the cube from -1 to 1: coins.
class CubeEntity : public Entity {
public:
    CubeEntity(const char* name, float cubeSize, unsigned int texture);

    void drawShape() override;
    void draw(bool picking, bool detailed) override;

    float cubeSize;             // half the edge
    Vector colour;              // RGBA, grey
    unsigned int texture;       // GL texture name, 0 for none

private:
    static VoxelMap* classVoxelMap;
};

// A closed cylinder of radius 0.5 and length 1.8 along z with its picture
// wrapped once round: the cans. Open-ended tubes would show their inside, so
// it is drawn from both sides.
class Cylinder : public Entity {
public:
    // The prototype: fixes the number of segments (rings along the length,
    // and half the slices round) when it is the first cylinder of the run.
    explicit Cylinder(int segments);
    Cylinder(const char* name, unsigned int texture, float hitPoints);

    void drawShape() override;
    void draw(bool picking, bool detailed) override;

    static int segmentCount();

    unsigned int texture;
    float length;

private:
    void buildOnce();
    static VoxelMap* classVoxelMap;
};

// A flat 2 x 1 picture, visible from both sides: flags and billboards.
class Sign : public Entity {
public:
    Sign(const char* name, unsigned int texture, float hitPoints);

    void drawShape() override;
    void draw(bool picking, bool detailed) override;

    unsigned int texture;

private:
    static VoxelMap* classVoxelMap;
};
