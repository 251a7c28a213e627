#pragma once

// The part of space a view shows: the six planes of the volume that a
// projection matrix times a modelview matrix (column-major, as GL keeps
// them) clips to. Drawing asks it whether a sphere lies wholly outside, so
// that things nowhere near the view are not sent to the GL at all.
class ViewVolume {
public:
    ViewVolume(const double projection[16], const double modelview[16]);

    // True when no part of the sphere can reach the view.
    bool excludes(float x, float y, float z, float radius) const;

private:
    // a x + b y + c z + d >= 0 inside, with (a, b, c) of unit length.
    double planes[6][4];
};
