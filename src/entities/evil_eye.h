#pragma once

#include "entities/entity.h"
#include "geometry/vector.h"

class AlienWorld;

// The hunting alien ("EvilEye"): a tetrahedron with an eye on one face. It
// wanders from one random point of the universe to the next until it sights
// the ship (or is shot), then turns its eye on the ship for good, keeps
// between 10 and 30 units away and fires every 50 ticks it is level with it.
//
// It turns only about z and climbs or sinks separately, so it moves
// sideways only while its eye faces its goal. The whole behaviour is its
// move; velocity plays no part.
class EvilEye : public Entity {
public:
    EvilEye(AlienWorld* world, unsigned int faceTexture, unsigned int bodyTexture, float hitPoints);

    void onHit() override;
    void drawShape() override;
    void move() override;
    void draw(bool picking, bool detailed) override;

    // Corner i of the tetrahedron of edge 1.5 around the origin; corner 0 is
    // the apex on +z, the eye face is corners 0, 2, 1.
    static Vector corner(int i);

    AlienWorld* world;          // borrowed; null for the prototype
    unsigned int faceTexture;
    unsigned int bodyTexture;
    float modelScale;
    float heading;              // radians about z, never wrapped
    Vector destination;         // where a wandering eye is going
    int fireCountdown;
    bool hunting;               // once set, for good
    bool facing;                // the heading was on the goal last tick

private:
    static void buildOnce();
};
