#include "input/keyboard.h"

#include <GL/freeglut.h>

namespace {

constexpr unsigned char ESCAPE = 27;
constexpr unsigned char ENTER = 13;
constexpr int DELAY_STEP = 5;   // ms per '+' or '-'

Command make(CommandType type, int a = 0)
{
    Command command;
    command.type = type;
    command.a = a;
    return command;
}

Command menu(MenuMove move)
{
    return make(CommandType::MENU, int(move));
}

} // namespace

Command keyCommand(unsigned char key)
{
    switch (key) {
    case ESCAPE:
        return make(CommandType::QUIT);
    case ' ':
        return make(CommandType::PAUSE);
    case '+':
        return make(CommandType::DELAY, -DELAY_STEP);
    case '-':
        return make(CommandType::DELAY, DELAY_STEP);
    case '1':
        return make(CommandType::SELECT_WEAPON, PARTICLE_BEAM);
    case '2':
        return make(CommandType::SELECT_WEAPON, TRACTOR_BEAM);
    case '3':
        return make(CommandType::SELECT_WEAPON, PHOTON_TORPEDO);
    case 'm':
        return make(CommandType::SOUND);
    case 'a':
        return make(CommandType::ROLL, 1);
    case 'd':
        return make(CommandType::ROLL, 0);
    case 'w':
        return make(CommandType::THRUST);
    case 's':
        return make(CommandType::BRAKE);
    case 'z':
        return make(CommandType::BACK_UP);
    case 'r':
        return make(CommandType::RESET_SHIP);
    case 'i':
        return make(CommandType::HELP);
    case 't':
        return make(CommandType::CYCLE_TARGET);
    case 'o':
        return make(CommandType::OPTIONS);
    case 'e':
        return make(CommandType::START_GAME, 0);
    case 'j':
        return make(CommandType::START_GAME, 1);
    default:
        return make(CommandType::PAGE);
    }
}

bool specialKeyCommand(int key, Command& command)
{
    if (key != GLUT_KEY_F11)
        return false;
    command = make(CommandType::FULL_SCREEN);
    return true;
}

Command menuKeyCommand(unsigned char key)
{
    switch (key) {
    case ESCAPE:
    case 'o':
        return menu(MenuMove::CLOSE);
    case 'w':
        return menu(MenuMove::UP);
    case 's':
        return menu(MenuMove::DOWN);
    case 'a':
    case '-':
        return menu(MenuMove::LESS);
    case 'd':
    case '+':
        return menu(MenuMove::MORE);
    case ENTER:
    case ' ':
        return menu(MenuMove::FLIP);
    default:
        return make(CommandType::PAGE);
    }
}

bool menuSpecialKeyCommand(int key, Command& command)
{
    switch (key) {
    case GLUT_KEY_UP:
        command = menu(MenuMove::UP);
        return true;
    case GLUT_KEY_DOWN:
        command = menu(MenuMove::DOWN);
        return true;
    case GLUT_KEY_LEFT:
        command = menu(MenuMove::LESS);
        return true;
    case GLUT_KEY_RIGHT:
        command = menu(MenuMove::MORE);
        return true;
    default:
        return specialKeyCommand(key, command);
    }
}
