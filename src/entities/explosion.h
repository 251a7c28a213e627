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
    // For each fragment, the fragment that started next to it across each of
    // its six faces (in the order of Cube::faces()), or -1.
    std::vector<int> neighbours;

    // Cubes whose outline on screen is narrower than this many pixels are
    // drawn as square points of their size; larger ones get their faces.
    static constexpr float FACES_FROM_PIXELS = 3.5f;
    static constexpr int LARGEST_POINT = 4;

private:
    void drawPoints(const int counts[]);
    float shown(unsigned fragment, int axis, bool plus, float size) const;
    bool enclosed(unsigned fragment, float size) const;

    // A cube in view, as this draw sends it: a point `width` pixels wide
    // centred at window (x, y), or its faces (width 0); w is its depth.
    struct Piece {
        float x, y, w;
        int width;
        unsigned fragment;
    };
    // Scratch of the draw in hand, kept to save allocating it again every
    // frame: the pieces in view and their order, the depth of what the
    // burst covers so far in the window's pixels, the cubes' corners and
    // normals, and the points (centre and normal) of each width.
    std::vector<Piece> pieces;
    std::vector<unsigned> order, bucketStarts;
    std::vector<float> covered;
    std::vector<float> vertices, normals;
    std::vector<float> points[LARGEST_POINT + 1];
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
