#pragma once

// Drawing in window pixels at the current raster position, the way bitmaps
// and glDrawPixels land: the projection is one to one over the largest
// viewport there is, so that nothing in the window is cut off (bitmaps are
// not held to the viewport either), and window depth goes straight through
// (z_ndc = 2 z - 1). Asking freeglut for the window's size would cost a
// round trip to the X server. Lighting and face culling are off inside;
// everything is restored at the end, the matrix mode included.
class WindowPixels {
public:
    WindowPixels();
    ~WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;
};

// The current raster position in window pixels and depth, and its colour;
// false (and nothing read) when it is invalid.
bool currentRaster(float position[3], float colour[4]);
