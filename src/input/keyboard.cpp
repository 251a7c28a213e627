/*
 * Maps an ASCII key or a GLUT special key to one game Command. keyCommand has no failure case,
 * because every unbound key falls through to PAGE. specialKeyCommand reports through its return
 * value whether it wrote a command.
 */
#include "input/keyboard.h"

#include <GL/freeglut.h>

namespace {

constexpr unsigned char ESCAPE = 27;
constexpr int DELAY_STEP = 5;   // ms per '+' or '-'

Command make(CommandType type, int a = 0)
{
    Command command;
    command.type = type;
    command.a = a;
    return command;
}

} // namespace

Command keyCommand(unsigned char key)
{
    switch (key) {
    case ESCAPE:
        return make(CommandType::QUIT);
    case ' ':
        return make(CommandType::PAUSE);
    // The value is added to the game delay, so '+' subtracts 5 ms and speeds the game up, and '-'
    // adds 5 ms.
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
    case 'e':
        return make(CommandType::START_GAME, 0);
    case 'j':
        return make(CommandType::START_GAME, 1);
    // Unbound keys, such as upper-case letters and digits other than 1 to 3, land here, so that
    // any such key still turns a title or help page.
    default:
        return make(CommandType::PAGE);
    }
}

bool specialKeyCommand(int key, Command& command)
{
    // On false, command is left exactly as the caller passed it.
    if (key != GLUT_KEY_F11)
        return false;
    command = make(CommandType::FULL_SCREEN);
    return true;
}
