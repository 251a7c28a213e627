#pragma once

#include "entities/entity.h"
#include "geometry/vector.h"

// One of the coloured rings around a fuel pod: a thin see-through ribbon
// round the unit circle in the x-y plane, with gaps. All bands share one
// ribbon, its gaps drawn at random once per run. Never put into the World;
// the pod draws it.
class Band : public Entity {
public:
    Band(const char* name, const Vector& colour);

    void draw(bool picking, bool detailed) override;
    // The ribbon in the band's colour, in whatever drawing state is set
    // (the cluster sets it once for its eight rings).
    void drawRibbon() const;

    Vector colour;              // RGBA as given
    float drawColour[4];        // the colour made RGBA (a short one padded)
};

// The eight rings around a fuel pod, each tilted its own way, sized from 2.3
// down to 1.6 and rolling about one of its own diameters, even rings one way
// and odd rings the other.
class BandCluster : public Entity {
public:
    static constexpr int BANDS = 8;

    explicit BandCluster(const char* name);
    ~BandCluster() override;

    void act() override;        // every ring rolls one step
    void move() override {}
    void draw(bool picking, bool detailed) override;

    double orientations[BANDS][16];
    float size[BANDS];
    float turnRate[BANDS];      // units of 3 degrees per step; negative for odd rings
    Band* bands[BANDS];         // owned
};
