#pragma once
#include <cstdint>

#include "entities/entity.h"
#include "geometry/vector.h"

class TargetRegistry;

// A particle-beam bolt: a short white line along its firing direction. The
// World gives it its start, speed and life when it is launched; the bolt
// speeds up with each shown frame until it is really fast.
class Laser : public Entity {
public:
    // origin is where the ship was when it fired; nothing depends on it.
    Laser(const char* name, const Vector& direction, const Vector& origin);

    void advanceFrame() override;
    void draw(bool picking, bool detailed) override;

    Vector direction;           // as fired, never changed
};

// A homing photon torpedo: a flickering star burst of coloured rays that
// turns ever harder toward its target while keeping its speed.
//
// The target is held by pointer and serial number: a pointer alone could be
// taken over by a new entity after the target is removed, so the torpedo
// follows the target only while its world still holds that very entity.
// That is all it asks of the world (TargetRegistry).
class PhotonTorpedo : public Entity {
public:
    static constexpr int RAY_COUNT = 24;

    PhotonTorpedo(const char* name, const TargetRegistry* world, Entity* target);

    void act() override;
    void move() override;
    void draw(bool picking, bool detailed) override;

    // The target, or null once it has left the world (or there never was one).
    Entity* heldTarget() const;

    const TargetRegistry* world;   // borrowed: the World it flies in
    Entity* target;             // borrowed; may have left the world
    std::uint64_t targetSerial;
    Vector rays[RAY_COUNT];     // unit directions
    const float* rayColours[RAY_COUNT];   // RGBA, into the shared table
    float rayLengths[RAY_COUNT];
    float homing;               // weight of the target direction, up to 1
};
