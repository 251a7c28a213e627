#pragma once
#include "input/command.h"

struct Layout;

// The pointer steers the ship: each move turns it by the distance moved, and
// the pointer is kept within the middle of the main view by warping it back
// to the centre when it nears an edge, so it never runs out of room.
class PointerSteering {
public:
    // Where a motion event leaves things. Positions are window pixels (y from
    // the top) unless named plan.
    struct Move {
        Command turn;              // TURN; a and b both 0 when it turned nothing
        int planX = 0, planY = 0;  // where the pointer is, in the layout's pixels
        bool warp = false;         // put the pointer at (warpX, warpY)
        int warpX = 0, warpY = 0;
    };

    // One motion event at window pixel (x, y).
    Move move(int windowX, int windowY, const Layout& layout);

    // Held weapon buttons keep the pointer in the centre of the main view;
    // returns the window pixel to warp to.
    void recentre(const Layout& layout, int& windowX, int& windowY);

    // The previous event's position in plan pixels.
    int lastX = CENTRE, lastY = CENTRE;

    static constexpr int CENTRE = 300;   // middle of the main view, plan pixels
};
