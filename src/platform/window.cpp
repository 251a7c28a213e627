#include "platform/window.h"

#include <GL/freeglut.h>

namespace {
bool gameModeActive = false;

bool enterGameMode()
{
    glutGameModeString("1024x768:32@60");
    // Entering an impossible mode ends the process inside freeglut (it does
    // under Xvfb and on many desktops), so ask first.
    if (!glutGameModeGet(GLUT_GAME_MODE_POSSIBLE))
        return false;
    if (glutEnterGameMode() <= 0)
        return false;
    return glutGameModeGet(GLUT_GAME_MODE_ACTIVE) != 0;
}
} // namespace

bool openDrawingSurface(bool fullScreen)
{
    gameModeActive = fullScreen && enterGameMode();
    if (gameModeActive) {
        glutSetCursor(GLUT_CURSOR_NONE);
    } else {
        glutInitWindowSize(800, 600);
        glutCreateWindow("Quox");
    }
    return gameModeActive;
}

void closeDrawingSurface()
{
    if (gameModeActive)
        glutLeaveGameMode();
    gameModeActive = false;
}
