// The game's main view for GL tests that draw a World: the viewport,
// projection, ship's view and lighting of the frame routine, set up and
// taken down again.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include "session/scene.h"
#include "ship/ship.h"

// The frame's main view: 600 x 600, 45 degree perspective, the ship's view,
// one white point light high above the origin, colour tracking on.
inline void setUpMainView(const Ship& ship)
{
    glViewport(0, 0, 600, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.1, 600.0);
    ship.loadView();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    setupLighting();   // the game's own light and material
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
}

inline void tearDownMainView()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT1);
    glDisable(GL_NORMALIZE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
}
