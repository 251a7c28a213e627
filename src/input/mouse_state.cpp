/*
 * Keeps the mouse's buttons, modifiers and pointer as GLUT reports them: update records presses
 * and releases and where the last press was, setPosition follows the pointer, and drags are
 * measured from that press.
 */
#include "input/mouse_state.h"

#include <GL/freeglut.h>

void MouseState::update(int button, int state, int eventX, int eventY, int modifiers)
{
    bool down = (state == GLUT_DOWN);
    if (down) {
        pressX = eventX;
        pressY = eventY;
    }
    switch (button) {
    case GLUT_LEFT_BUTTON:
        left = down;
        break;
    case GLUT_MIDDLE_BUTTON:
        middle = down;
        break;
    case GLUT_RIGHT_BUTTON:
        right = down;
        // Only a release rearms takeRightClick, so one held right press is taken once however
        // often it is asked.
        if (!down)
            rightClickTaken = false;
        break;
    default:
        break;
    }
    shift = (modifiers & GLUT_ACTIVE_SHIFT) != 0;
    ctrl = (modifiers & GLUT_ACTIVE_CTRL) != 0;
    alt = (modifiers & GLUT_ACTIVE_ALT) != 0;
}

void MouseState::setPosition(int newX, int newY)
{
    x = newX;
    y = newY;
}

bool MouseState::takeRightClick()
{
    if (right && !rightClickTaken) {
        rightClickTaken = true;
        return true;
    }
    return false;
}
