#pragma once

#include "entities/entity.h"

class BandCluster;
class Sphere;

// A fuel pod: a textured nucleus inside eight turning coloured rings. Flying
// into it refuels the ship; shooting it sets off an atomic blast (the World
// does that, the pod itself just vanishes).
class Plutonium : public Entity {
public:
    Plutonium(const char* name, unsigned int texture, float hitPoints);
    ~Plutonium() override;

    void act() override;        // the rings turn
    void draw(bool picking, bool detailed) override;

    Sphere* nucleus;            // owned; null if it could not be made
    BandCluster* bands;         // owned; null if it could not be made
};
