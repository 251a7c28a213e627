/*
 * Routes each GLUT event of the window to the App. connectGlutCallbacks stores the app as the
 * window's data, and each callback reads it back there and forwards its event. It must run while
 * that window is current and before any event arrives.
 */
#include "shell/glut_callbacks.h"

#include "shell/app.h"

#include <GL/freeglut.h>

namespace {

App& app()
{
    return *static_cast<App*>(glutGetWindowData());
}

void display() { app().display(); }
void reshape(int width, int height) { app().reshape(width, height); }
void keyboard(unsigned char key, int, int) { app().key(key); }
void special(int key, int, int) { app().specialKey(key); }
void mouse(int button, int state, int x, int y) { app().mouseButton(button, state, x, y); }
void motion(int x, int y) { app().mouseMotion(x, y); }
// The app hears true when the pointer leaves the window and false when it enters.
void entry(int state) { app().pointerEntry(state == GLUT_LEFT); }
void idle() { app().idle(); }
void close() { app().quit(0); }

}  // namespace

void connectGlutCallbacks(App& app)
{
    glutSetWindowData(&app);
    // Closing the window ends the main loop, so the app can still end the
    // run in order.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCloseFunc(close);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(special);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutPassiveMotionFunc(motion);
    glutEntryFunc(entry);
    glutIdleFunc(idle);
}
