#pragma once

#include "entities/entity.h"
#include "geometry/vector.h"

// One corner of a facet of the unit sphere. The normal equals the position.
// s runs once around the z axis with the longitude, t from 0 at the north
// pole (+z) to 1 at the south pole, so a map-like texture with north at the
// top of its picture wraps the right way round and without seams at the caps.
struct SphereVertex {
    float x, y, z;
    float s, t;
};

// The four corners, counter-clockwise seen from outside, of facet (ring,
// slice) of the unit sphere cut into `bands` rings of latitude and
// 2 * bands slices of longitude. Ring 0 is the north cap and ring
// bands - 1 the south cap; cap facets repeat the pole.
void sphereFacet(int bands, int ring, int slice, SphereVertex quad[4]);

// Planets, moons, the treasure and the nucleus of a fuel pod. All spheres
// share one unit-sphere geometry, compiled once per run into display lists
// and scaled to the radius when drawn. The geometry is written out by hand
// rather than taken from GLU because Mesa crashes when a display list made
// by gluSphere is called in selection mode, and spheres must be pickable.
class Sphere : public Entity {
public:
    // The prototype: its flag picks the coarse tessellation when it is the
    // first sphere of the run.
    explicit Sphere(bool lowDetail);
    Sphere(const char* name, float radius, unsigned int texture, float hitPoints);

    void drawShape() override;
    void draw(bool picking, bool detailed) override;

    // The list that draws the whole unit sphere; built on first use.
    static unsigned int unitSphereList();
    // Latitude bands of the shared geometry (fixed once it is built).
    static int bandCount();

    unsigned int texture;       // GL texture name, 0 for none

    // The class voxel map, read or scanned by the first sphere.
    static VoxelMap* classMap();

private:
    static void buildOnce();
    static VoxelMap* classVoxelMap;
};

// A flat-coloured, see-through ball for short-lived effects: the ship's
// damage flash, alien shots, atomic blasts. It has no debris and can't be
// picked.
class TranslucentSphere : public Sphere {
public:
    TranslucentSphere(const char* name, const Vector& colour, float radius, float hitPoints);

    void draw(bool picking, bool detailed) override;

    Vector colour;              // RGBA
};
