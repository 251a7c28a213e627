#pragma once
#include "input/command.h"

struct Layout;

// The pointer steers the ship: each move turns it by the distance moved, and
// while the pointer is captured it is kept within the middle of the main
// view by warping it back to the centre when it nears an edge, so it never
// runs out of room. A free pointer (a paused game in a window) still steers
// but may leave the window; once it has left, its next move only shows
// where it came back, so it turns nothing.
//
// Turns follow the hand, not the window: they are counted in the window's
// own pixels, which the pointer crosses at the same rate for the same hand
// movement whatever the screen, at one turn unit (0.1 degree) per pixel
// (the game's rate at its 800 x 600 size) times the sensitivity. Counted in
// the layout's pixels instead, a 4K screen would turn 3.6 times slower.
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

    // One motion event at window pixel (x, y). A pointer that is not
    // captured is never warped.
    Move move(int windowX, int windowY, const Layout& layout, bool captured = true);

    // The pointer left the window: where it comes back is no move.
    void lose() { lost = true; }

    // The pointer goes back to the centre of the main view (held weapon
    // buttons keep it there, and play captures it there); gives the window
    // pixel to warp to.
    void recentre(const Layout& layout, int& windowX, int& windowY);

    float sensitivity = 1.0f;   // turn units per window pixel
    bool invertPitch = false;   // moving the pointer up lowers the nose

    // The previous event's position, window pixels.
    int lastX = CENTRE, lastY = CENTRE;
    bool lost = false;

    static constexpr int CENTRE = 300;   // middle of the main view, plan pixels
};
