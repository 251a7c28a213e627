// Resizing the one GLUT window of a test or benchmark program, for frames
// drawn at other sizes than the game's 800 x 600 plan.
#pragma once

#include <GL/freeglut.h>

#include <chrono>
#include <thread>

#include "platform/viewport.h"

// Asks for the size and waits (up to ten seconds) for the X server to have
// made it; then the game's layout follows, as the reshape callback makes it,
// and a cleared frame is swapped, at which the driver takes the new size
// for all its buffers. False when the window did not take the size.
inline bool useWindowSize(int width, int height)
{
    auto sized = [&] { return glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height; };
    if (!sized()) {
        glutReshapeWindow(width, height);
        for (int i = 0; i < 2000 && !sized(); ++i) {
            glutMainLoopEvent();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    setWindowSize(width, height);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    glutMainLoopEvent();
    return sized();
}
