#pragma once
#include "geometry/vector.h"

// What happens in the World that someone outside it may want to know about,
// the way a physics engine reports contacts: the World calls these at the
// moment each thing happens, once per event, and never asks anything back.
// The shell connects one that plays the sounds; a test may connect its own.
// Every method does nothing by default, so a listener takes only what it
// needs. Places are world coordinates; the ship's own events have none.
class WorldEvents {
public:
    enum Shot { BOLT, TORPEDO, ALIEN_SHOT };
    enum Pickup { TREASURE, COINS, FUEL };

    virtual ~WorldEvents() = default;
    virtual void fired(Shot, const Vector& /*where*/) {}
    virtual void struck(const Vector& /*where*/) {}                       // a bolt or torpedo hit something
    virtual void burst(const Vector& /*where*/, float /*radius*/) {}      // an entity bursts into debris
    virtual void atomicBlast(const Vector& /*where*/, float /*radius*/) {}
    virtual void hatched(const Vector& /*where*/) {}
    virtual void collected(Pickup) {}
    virtual void hullHit(float /*damage*/) {}
    virtual void crashed() {}
    virtual void wrecked() {}
};
