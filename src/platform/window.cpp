#include "platform/window.h"

#include "platform/viewport.h"

#include <GL/freeglut.h>

#include <algorithm>

namespace {
bool fullScreenNow = false;
int shownCursor = -1;   // as glutSetCursor last had it; -1 before the first
}

void comfortableWindowSize(int screenWidth, int screenHeight, int& width, int& height)
{
    // In steps of the shape's 4 x 3 pixels, so the window is 4:3 exactly.
    int steps = std::min(screenWidth * 4 / 5 / 4, screenHeight * 4 / 5 / 3);
    steps = std::max(steps, LAYOUT_WIDTH / 4);
    width = steps * 4;
    height = steps * 3;
}

void openWindow(bool fullScreen, bool sizeGiven)
{
    if (!sizeGiven) {
        int width = 0, height = 0;
        comfortableWindowSize(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT), width, height);
        glutInitWindowSize(width, height);
    }
    glutCreateWindow("Quox");
    fullScreenNow = false;
    if (fullScreen)
        toggleFullScreen();
}

void toggleFullScreen()
{
    // freeglut asks the window manager for a full-screen window, or without
    // one covers the screen itself; leaving restores the window's place and
    // size. The reshape callback follows either way.
    if (fullScreenNow)
        glutLeaveFullScreen();
    else
        glutFullScreen();
    fullScreenNow = !fullScreenNow;
}

bool isFullScreen()
{
    return fullScreenNow;
}

void updatePointer(bool playing)
{
    int cursor = fullScreenNow && playing ? GLUT_CURSOR_NONE : GLUT_CURSOR_INHERIT;
    if (cursor == shownCursor)
        return;
    glutSetCursor(cursor);
    shownCursor = cursor;
}
