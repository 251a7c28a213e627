#pragma once

// Buttons and pointer of the current game, as the GLUT callbacks report them.
class MouseState {
public:
    // GLUT button and state (GLUT_DOWN / GLUT_UP); modifiers are passed in so
    // the bookkeeping does not need a live GLUT event.
    void update(int button, int state, int x, int y, int modifiers);
    void setPosition(int newX, int newY);
    int dragX() const { return x - pressX; }
    int dragY() const { return y - pressY; }
    bool takeRightClick();
    bool noButton() const { return !left && !middle && !right; }

    bool left = false;
    bool middle = false;
    bool right = false;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    int x = 0, y = 0;
    int pressX = 0, pressY = 0;
    bool rightClickTaken = false;
};
