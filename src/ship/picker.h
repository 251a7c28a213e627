#pragma once
#include <cstdint>

#include "geometry/selection.h"

struct ViewportRect;

// One pick in GL selection mode: everything drawn between begin() and end()
// under a small square region of a viewport is recorded, and end() keeps the
// nearest named hit. Lives for one pick: construct, begin, draw with names
// loaded, end, read nearest (and depth or pointAt), delete.
//
// The selection buffer lives inside the Picker and is handed to GL by the
// constructor, so a Picker must stay where it was made (no copies).
class Picker {
public:
    static constexpr int BUFFER_SIZE = 1024;
    static constexpr std::uint32_t NO_NAME = 0xFFFFFFFFu;   // drawn before any name was loaded

    explicit Picker(const ViewportRect* viewport);
    ~Picker();
    Picker(const Picker&) = delete;
    Picker& operator=(const Picker&) = delete;

    // Enters selection mode with the pick matrix on an identity projection.
    // The caller multiplies its own projection on top, selects the
    // modelview matrix and draws. With flipY, y counts down from the top of
    // a window windowHeight pixels high.
    void begin(double x, double y, int windowHeight);
    // Leaves selection mode; true when anything was hit.
    bool end();
    // The nearest hit's first name, or -1 when there was no hit or the
    // object carried no name of its own.
    int nearestName() const;
    // Window depth of the nearest hit, 0 (near plane) to 1 (far plane).
    double depth() const;
    // Un-projects (winX, winY, depth()) with the matrices saved by end() and
    // the viewport; returns gluUnProject's result, 0 before any end().
    // The saved projection still holds the pick matrix, which blows the
    // pick region up to the whole viewport: the viewport's centre is the
    // pick point itself, and any point within the viewport's first pixel
    // (fractions such as x / width) lies within half a region of it.
    int pointAt(double winX, double winY, double* x, double* y, double* z) const;

    const std::uint32_t* nearest = nullptr;   // names of the nearest record, inside buffer
    bool flipY = true;
    double regionSize = selection::PICK_SIZE;   // the region's side, window pixels
    std::uint32_t nearestDepth = NO_NAME;
    std::uint32_t buffer[BUFFER_SIZE] = {};
    const ViewportRect* viewport;             // not owned
    bool matricesSaved = false;
    double modelview[16];
    double projection[16];
};
