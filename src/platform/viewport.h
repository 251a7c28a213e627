#pragma once

// The game is laid out on an 800 x 600 plan: the main 3D view on the left,
// the radar scope in the lower right and the status panel above it. The
// window may have any size: the plan is scaled uniformly to the largest size
// that fits, centred, with black bars where the shapes differ. This is the
// one place where the window's pixels and the plan's meet; everything else
// works in plan pixels and asks here for the window's.

constexpr int LAYOUT_WIDTH = 800, LAYOUT_HEIGHT = 600;

struct ViewportRect {
    int x, y, width, height;   // pixels, y from the bottom
};

enum ViewportIndex { MAIN_VIEW = 0, RADAR_VIEW = 1, PANEL_VIEW = 2 };
extern const ViewportRect viewports[3];   // in plan pixels

struct Layout {
    int windowWidth = LAYOUT_WIDTH, windowHeight = LAYOUT_HEIGHT;
    float scale = 1.0f;              // window pixels per plan pixel
    int offsetX = 0, offsetY = 0;    // the plan's lower left corner in the window, y from the bottom
    int width = LAYOUT_WIDTH, height = LAYOUT_HEIGHT;   // the plan's size in window pixels

    // A window of the given size, with the plan fitted in.
    static Layout fit(int windowWidth, int windowHeight);

    // A rectangle of the plan in window pixels (both y from the bottom).
    // Neighbouring rectangles stay neighbours: edges are rounded, not sizes.
    ViewportRect toWindow(const ViewportRect& plan) const;
    ViewportRect toWindow(ViewportIndex index) const { return toWindow(viewports[index]); }

    // A pointer position (y from the top, as GLUT reports it) in plan
    // pixels (y from the top). False when it lies in a bar; the position is
    // still given, outside the plan, for whoever follows the pointer's moves.
    bool toPlan(int windowX, int windowY, int& planX, int& planY) const;
    // The window pixel (y from the top) at the middle of a plan pixel
    // (y from the top): where to warp the pointer, where to pick.
    void toWindow(int planX, int planY, int& windowX, int& windowY) const;
    // The same point exactly, between window pixels as it may fall: where
    // to pick, so a pick is made at the same place on the plan at every size.
    void toWindow(int planX, int planY, double& windowX, double& windowY) const;
};

// The mapping of the window the game draws in; the window's reshape
// callback keeps it up to date. Until then, an 800 x 600 window.
const Layout& currentLayout();
void setWindowSize(int width, int height);

// A line as wide in the window as a line of the given width is at 800 x 600.
float scaledLineWidth(float planWidth);
