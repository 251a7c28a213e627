#include "shell/input.h"

#include "shell/app.h"
#include "shell/frame.h"
#include "shell/globals.h"
#include "shell/mouse_state.h"

#include <GL/freeglut.h>

namespace {

constexpr unsigned char ESCAPE = 27;

// Title pages and game over: Escape quits, 'e' and 'j' start a game, any
// other key turns the instruction page.
void titleKey(unsigned char key)
{
    if (key == ESCAPE)
        quit();
    if (key == 'e' || key == 'j')
        return;
    helpPage = (helpPage + 1) % INSTRUCTION_PAGE_COUNT;
    display();
}

} // namespace

void newGame(int /*variant*/)
{
}

void releaseGame()
{
    delete mouse;
    mouse = nullptr;
}

void idle()
{
    if (!gameRunning)
        return;
    glutPostRedisplay();
}

void keyboard(unsigned char key, int, int)
{
    if (!gameRunning || gameOver) {
        titleKey(key);
        return;
    }
    if (key == ESCAPE)
        quit();
}

void mouseButton(int button, int state, int x, int y)
{
    if (mouse)
        mouse->update(button, state, x, y, glutGetModifiers());
}

void mouseMotion(int, int)
{
    if (gameOver || !gameRunning)
        return;
}
