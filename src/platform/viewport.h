#pragma once

// The window's layout at 800 x 600: the main 3D view on the left, the radar
// scope in the lower right and the status panel above it. The frame draws
// into these, and a pick works in one of them.

struct ViewportRect {
    int x, y, width, height;   // window pixels, y from the bottom
};

enum ViewportIndex { MAIN_VIEW = 0, RADAR_VIEW = 1, PANEL_VIEW = 2 };
extern const ViewportRect viewports[3];
