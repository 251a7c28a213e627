#include "input/gamepad.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float FULL_AXIS = 32767.0f;
constexpr float ROLL_DEFLECTION = 0.5f;   // the right stick rolls past half way
constexpr float TRIGGER_PULL = 0.1f;      // a trigger below this is at rest
// A trigger pulled all the way gives a speed step every other tick: from
// standstill to full speed in about two seconds at the first game delay.
constexpr float TRIGGER_STEPS_PER_TICK = 0.5f;

float axis(std::int16_t value)
{
    return std::clamp(float(value) / FULL_AXIS, -1.0f, 1.0f);
}

Command make(CommandType type, int a = 0)
{
    Command command;
    command.type = type;
    command.a = a;
    return command;
}

Command held(CommandType type, int a = 0)
{
    Command command = make(type, a);
    command.b = HELD;
    return command;
}

SDL_GameController* controllerOf(void* pad)
{
    return static_cast<SDL_GameController*>(pad);
}

// Whole trigger steps: the pull adds up from tick to tick.
int triggerSteps(std::int16_t value, float& carry)
{
    float pull = axis(value);
    if (pull < TRIGGER_PULL) {
        carry = 0.0f;
        return 0;
    }
    carry += pull * TRIGGER_STEPS_PER_TICK;
    int steps = int(carry);
    carry -= float(steps);
    return steps;
}

} // namespace

Command stickTurn(std::int16_t x, std::int16_t y, float deadZone, bool invertPitch)
{
    Command turn = make(CommandType::TURN);
    float dx = axis(x), dy = axis(y);
    float length = std::sqrt(dx * dx + dy * dy);
    deadZone = std::clamp(deadZone, 0.0f, 0.95f);
    if (length <= deadZone)
        return turn;
    float past = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
    float scale = past * past / length * float(STICK_FULL_TURN * TURN_STEPS);
    // Right turns right (a negative yaw); up raises the nose, as the pointer
    // moving up does.
    turn.a = std::int32_t(std::lround(-dx * scale));
    turn.b = std::int32_t(std::lround((invertPitch ? dy : -dy) * scale));
    return turn;
}

std::vector<Command> padButtonCommands(int button, bool inGame)
{
    if (!inGame) {
        switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return {make(CommandType::START_GAME, 0)};
        case SDL_CONTROLLER_BUTTON_Y:
            return {make(CommandType::START_GAME, 1)};
        case SDL_CONTROLLER_BUTTON_X:
            return {make(CommandType::OPTIONS)};
        case SDL_CONTROLLER_BUTTON_BACK:
            return {make(CommandType::QUIT)};
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return {};
        default:
            return {make(CommandType::PAGE)};
        }
    }
    switch (button) {
    case SDL_CONTROLLER_BUTTON_X:
        return {make(CommandType::CYCLE_WEAPON, -1)};
    case SDL_CONTROLLER_BUTTON_Y:
        return {make(CommandType::CYCLE_WEAPON, 1)};
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return {make(CommandType::CYCLE_TARGET)};
    case SDL_CONTROLLER_BUTTON_START:
        return {make(CommandType::PAUSE)};
    case SDL_CONTROLLER_BUTTON_BACK:
        return {make(CommandType::HELP)};
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return {};
    default:
        // Held buttons (A, B, the shoulders) act on the ticks they are held;
        // their press alone turns a help page, as any key does.
        return {make(CommandType::PAGE)};
    }
}

std::vector<Command> padMenuCommands(int button)
{
    auto menu = [](MenuMove move) { return std::vector<Command>{make(CommandType::MENU, int(move))}; };
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return menu(MenuMove::UP);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return menu(MenuMove::DOWN);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return menu(MenuMove::LESS);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return menu(MenuMove::MORE);
    case SDL_CONTROLLER_BUTTON_A:
        return menu(MenuMove::FLIP);
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
    case SDL_CONTROLLER_BUTTON_START:
        return menu(MenuMove::CLOSE);
    default:
        return {};
    }
}

Gamepads::~Gamepads()
{
    close();
}

void Gamepads::prepareEnvironment()
{
    // SDL's start looks for the session's message bus, which the pads do
    // not need. Where the session names none (a bare X session, a test's
    // own server), libdbus would fork and run dbus-launch to start one and
    // leave a bus daemon behind the game. A named bus is used as before.
    // Set while the process has one thread: the environment is no place to
    // write once the sound's threads read it.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

bool Gamepads::open()
{
    if (opened)
        return true;
    // SDL stays out of the game's signals, and keeps reporting the pads
    // whichever window has the focus (it knows nothing of freeglut's).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    opened = true;
    return true;
}

void Gamepads::close()
{
    if (!opened)
        return;
    for (Pad& pad : pads)
        SDL_GameControllerClose(controllerOf(pad.controller));
    pads.clear();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    opened = false;
}

void Gamepads::poll(bool inGame, std::vector<Command>& commands, std::vector<Plug>& plugs)
{
    if (!opened)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (!controller)
                break;
            SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            bool known = std::any_of(pads.begin(), pads.end(), [&](const Pad& p) { return p.instance == instance; });
            if (known) {   // opened twice: SDL counts it; give the second back
                SDL_GameControllerClose(controller);
                break;
            }
            const char* name = SDL_GameControllerName(controller);
            pads.push_back({controller, instance, name ? name : "unnamed pad"});
            plugs.push_back({true, pads.back().name});
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto pad = std::find_if(pads.begin(), pads.end(),
                                    [&](const Pad& p) { return p.instance == event.cdevice.which; });
            if (pad == pads.end())
                break;
            plugs.push_back({false, pad->name, pad->used});
            SDL_GameControllerClose(controllerOf(pad->controller));
            pads.erase(pad);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (std::abs(int(event.caxis.value)) > int(deadZone * 32767.0f))
                markUsed(event.caxis.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            markUsed(event.cbutton.which);
            for (const Command& command :
                 onMenu ? padMenuCommands(event.cbutton.button) : padButtonCommands(event.cbutton.button, inGame))
                commands.push_back(command);
            break;
        default:
            break;
        }
    }
}

void Gamepads::markUsed(int instance)
{
    for (Pad& pad : pads)
        if (pad.instance == instance)
            pad.used = true;
}

bool Gamepads::anyHeld() const
{
    const int beyond = int(deadZone * 32767.0f);
    for (const Pad& pad : pads) {
        SDL_GameController* c = controllerOf(pad.controller);
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            if (std::abs(int(SDL_GameControllerGetAxis(c, SDL_GameControllerAxis(a)))) > beyond)
                return true;
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (SDL_GameControllerGetButton(c, SDL_GameControllerButton(b)))
                return true;
    }
    return false;
}

PadState Gamepads::state() const
{
    PadState combined;
    auto stronger = [](std::int16_t& held, std::int16_t value) {
        if (std::abs(int(value)) > std::abs(int(held)))
            held = value;
    };
    for (const Pad& pad : pads) {
        SDL_GameController* c = controllerOf(pad.controller);
        // The stick as one: its two axes from the same pad.
        std::int16_t x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        std::int16_t y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        if (std::abs(int(x)) + std::abs(int(y)) > std::abs(int(combined.leftX)) + std::abs(int(combined.leftY))) {
            combined.leftX = x;
            combined.leftY = y;
        }
        stronger(combined.rightX, SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
        stronger(combined.leftTrigger, SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        stronger(combined.rightTrigger, SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        combined.fire = combined.fire || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A);
        combined.target = combined.target || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B);
        combined.rollLeft = combined.rollLeft || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        combined.rollRight = combined.rollRight || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    }
    return combined;
}

void Gamepads::tickCommands(std::vector<Command>& commands)
{
    if (pads.empty())
        return;
    PadState pad = state();
    Command turn = stickTurn(pad.leftX, pad.leftY, deadZone, invertPitch);
    if (turn.a != 0 || turn.b != 0)
        commands.push_back(turn);
    float roll = axis(pad.rightX);
    // A roll is asked for on every tick it is held; the ship takes up a new
    // one as the last is done, so holding it rolls on steadily.
    if (pad.rollRight || roll > ROLL_DEFLECTION)
        commands.push_back(held(CommandType::ROLL, 1));
    else if (pad.rollLeft || roll < -ROLL_DEFLECTION)
        commands.push_back(held(CommandType::ROLL, 0));
    for (int i = triggerSteps(pad.rightTrigger, thrustCarry); i > 0; --i)
        commands.push_back(held(CommandType::THRUST));
    for (int i = triggerSteps(pad.leftTrigger, brakeCarry); i > 0; --i)
        commands.push_back(held(CommandType::BRAKE));
}

Aim Gamepads::aim() const
{
    Aim aim;
    if (pads.empty())
        return aim;
    PadState pad = state();
    aim.fire = pad.fire;
    aim.target = pad.target;
    return aim;   // at the middle of the main view, where the crosshair rests
}

void Gamepads::rumble(float strength, int milliseconds)
{
    auto level = Uint16(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    for (Pad& pad : pads)
        SDL_GameControllerRumble(controllerOf(pad.controller), level, level, Uint32(std::max(0, milliseconds)));
}
