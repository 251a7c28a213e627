#pragma once

#include "entities/sphere.h"

// A shiny golden ball worth 2500 points to whoever flies into it. Its own
// material (bright, with a sharp highlight) is compiled once per run.
class Treasure : public Sphere {
public:
    Treasure(float radius, unsigned int texture, float hitPoints);

    void draw(bool picking, bool detailed) override;
};
