#pragma once

#include "entities/entity.h"

class AlienWorld;

// The darting alien: three layers of six open cones pointing along the
// axes, white, black and red. It rushes straight at the ship, fires one
// shot from close range, flees until it is far away and comes back.
class Conic : public Entity {
public:
    enum Mode { APPROACHING = 0, FLEEING = 1 };

    Conic(AlienWorld* world, const char* name, float hitPoints);

    void drawShape() override;
    void move() override;
    void draw(bool picking, bool detailed) override;

    AlienWorld* world;          // borrowed; null for the prototype
    int mode;

private:
    static void buildOnce();
};
