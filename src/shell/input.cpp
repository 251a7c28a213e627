#include "shell/input.h"

#include "entities/entity.h"
#include "images/message_line.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/mouse_state.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "shell/music.h"
#include "audio/music.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "shell/pacing.h"
#include "shell/player_events.h"
#include "shell/replays.h"
#include "shell/score_view.h"
#include "files/score_file.h"
#include "geometry/selection.h"
#include "shell/seed.h"
#include "shell/sound.h"
#include "ship/picker.h"
#include "ship/radar.h"
#include "ship/ship.h"
#include "world/world.h"

#include <GL/freeglut.h>

#include <malloc.h>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int MESSAGE_DURATION = 1500;
// Pointer positions are kept in plan pixels (the 800 x 600 layout, y from
// the top), whatever the window's size: the mouse warps and picks the same
// at every size.
constexpr int MAIN_VIEW_WIDTH = 600;

CommandStream waitingCommands;
TickCommands tickInput;   // reused from tick to tick
PointerSteering steering;
Gamepads pads;
std::vector<Command> padCommands;            // reused from poll to poll
std::vector<Gamepads::Plug> padPlugs;
bool captured = false;    // as the last tick left the pointer

void warpToCentre()
{
    int x = 0, y = 0;
    steering.recentre(currentLayout(), x, y);
    glutWarpPointer(x, y);
}

// Play captures the pointer again: it comes back to the centre, where
// steering resumes without a jolt from wherever it roamed.
void updateCapture()
{
    bool now = pointerCaptured();
    if (now && !captured)
        warpToCentre();
    captured = now;
}

// The message line of a running game and the long-lived ones share one place.
void replaceMessageLine(float x, float y, int duration, const char* text)
{
    delete messageLine;
    messageLine = new MessageLine(x, y, -1.0f, 1.0f, 0.1f, duration);
    messageLine->setText(text);
}

void showMessage(const char* text)
{
    if (messageLine)
        messageLine->setText(text);
}

// Ticks are due every gameDelay ms from now on. Without this the schedule
// would try to catch up on the time spent on the title pages, in the help or
// generating the universe, and the game would run in fast-forward.
void restartTickSchedule()
{
    nextTick = tickCount();
}

// The flight that takes a new ship from the origin to where a game starts.
void flyToStartPose()
{
    for (int i = 0; i < 150; ++i) {
        ship->pitch(4.2f);
        if (i % 7 == 0)
            ship->roll(true);
        for (int k = 0; k < 10; ++k)
            ship->applyTurns();
        ship->moveBy(-1.5f);
    }
}

void startGame(int variant)
{
    replaceMessageLine(-0.3f, -0.38f, 0, "generating universe...");
    display();
    newGame(variant);
}

// Title pages and game over: served at once, since no tick runs on the
// title pages. Quit quits, a start starts a game, the options open and
// close, anything else turns the instruction page.
void titleCommand(const Command& command)
{
    if (command.type == CommandType::OPTIONS) {
        if (optionsShown())
            closeOptions();
        else
            openOptions();
        return;
    }
    if (optionsShown())
        return;
    if (command.type == CommandType::QUIT)
        quit();
    if (command.type == CommandType::START_GAME) {
        startGame(command.a == 0 ? 0 : 1);
        return;
    }
    helpPage = nextTitlePage(helpPage, bestScores && !bestScores->table().empty());
    display();
}

// On the help pages every press turns the page; quit closes them.
void helpPress(bool close)
{
    ++helpPage;
    if (close || helpPage >= INSTRUCTION_PAGE_COUNT) {
        helpShown = false;
        paused = false;
        restartTickSchedule();
    }
}

void changeDelay(int step)
{
    gameDelay += step;
    if (gameDelay < 0)
        gameDelay = 0;
    std::snprintf(messageBuffer, sizeof messageBuffer, "Game Delay = %d", gameDelay);
    if (step > 0 && !replaying())
        std::printf("%s\n", messageBuffer);
    showMessage(messageBuffer);
}

void selectWeapon(int chosen)
{
    switch (chosen) {
    case PARTICLE_BEAM:
        showMessage("Particle Beam Selected");
        break;
    case TRACTOR_BEAM:
        showMessage("Tractor Beam Selected");
        break;
    case PHOTON_TORPEDO:
        showMessage("Photon Torpedo Selected");
        break;
    default:
        return;   // not a weapon: nothing changes
    }
    weapon = chosen;
    playShellSound(Effect::SELECT);
}

// The weapons in the order of their keys, 1, 2, 3.
int cycledWeapon(int current, int step)
{
    static const int order[] = {PARTICLE_BEAM, TRACTOR_BEAM, PHOTON_TORPEDO};
    int at = 0;
    while (at < 3 && order[at] != current)
        ++at;
    at = at == 3 ? 0 : at;
    return order[((at + (step < 0 ? -1 : 1)) % 3 + 3) % 3];
}

// One command of a running game, in play, paused or on the help pages.
// The options page held the recorded game paused while it was open; the
// replay keeps that pause without showing the page to the one watching.
void replayOptionsPause()
{
    static bool open = false;
    static bool pausedBefore = false;
    if (!open) {
        pausedBefore = paused;
        paused = true;
    } else {
        paused = pausedBefore;
    }
    open = !open;
}

void playCommand(const Command& command)
{
    if (helpShown && isPress(command)) {
        helpPress(command.type == CommandType::QUIT);
        return;
    }
    switch (command.type) {
    case CommandType::TURN:
        ship->yaw(float(command.a) / float(TURN_STEPS));
        ship->pitch(float(command.b) / float(TURN_STEPS));
        break;
    case CommandType::QUIT:
        // A replay holds none (the game it recorded ended there).
        if (replaying())
            break;
        quit();
    case CommandType::PAUSE:
        if (command.a == 1 && paused)
            break;
        paused = !paused;
        showMessage(paused ? "game paused... <space> to resume" : "game unpaused");
        break;
    case CommandType::CYCLE_WEAPON:
        selectWeapon(cycledWeapon(weapon, command.a));
        break;
    case CommandType::DELAY:
        changeDelay(command.a);
        break;
    case CommandType::SELECT_WEAPON:
        selectWeapon(command.a);
        break;
    case CommandType::SOUND: {
        // The sound is the one watching's, not the game's: a replay leaves
        // it, and the settings, alone.
        if (replaying())
            break;
        const bool on = toggleSound();
        rememberSound(on);
        showMessage(on ? "sound on" : "sound off");
        break;
    }
    case CommandType::OPTIONS:
        if (replaying())
            replayOptionsPause();
        else if (optionsShown())
            closeOptions();
        else
            openOptions();
        break;
    case CommandType::ROLL:
        ship->roll(command.a != 0);
        break;
    case CommandType::THRUST:
        ship->accelerate();
        break;
    case CommandType::BRAKE:
        ship->decelerate();
        break;
    case CommandType::BACK_UP:
        ship->moveBy(-1.5f);
        break;
    case CommandType::RESET_SHIP:
        ship->reset();
        break;
    case CommandType::HELP:
        paused = true;
        helpShown = true;
        helpPage = 0;
        break;
    case CommandType::CYCLE_TARGET:
        world->targetFromRadar(radar->cycleSelection());
        break;
    case CommandType::START_GAME:
    case CommandType::PAGE:
    case CommandType::FULL_SCREEN:
    case CommandType::MENU:
        break;
    }
}

// The game goes into the best scores, before anything else can change its
// score.
void keepScore()
{
    newScorePlace = -1;
    if (!bestScores) {
        gameKept(nullptr);
        return;
    }
    ScoreEntry entry;
    entry.score = ship->score;
    entry.system = gameVariant == 0 ? StarSystem::EARTH : StarSystem::JUPITER;
    entry.when = std::int64_t(std::time(nullptr));
    entry.replay = seedWasChosen();
    newScorePlace = bestScores->record(entry);
    gameKept(newScorePlace >= 0 ? &entry : nullptr);
}

void gameOverBegins()
{
    // The ship stops in a replayed game too: that is part of the game.
    if (replaying()) {
        ship->setSpeed(0.0f);
        return;
    }
    keepScore();
    replaceMessageLine(-0.4f, -0.3f, 0, "<j>,<e> play again - <esc> quit");
    ship->setSpeed(0.0f);
}

// Held buttons steer the crosshair and use the selected weapon.
void serveAim(const Aim& aim)
{
    if (aim.held()) {
        if (aim.x <= MAIN_VIEW_WIDTH) {
            if (aim.fire && weapon == PARTICLE_BEAM) {
                fireParticleBeam();
            } else if (ship->aim((aim.x - PointerSteering::CENTRE) / float(PointerSteering::CENTRE),
                                 (PointerSteering::CENTRE - aim.y) / float(PointerSteering::CENTRE), 1.0f)) {
                if (aim.fire)
                    useWeaponOnPick(aim.x, aim.y);
                else
                    acquireTarget(aim.x, aim.y);
            }
        }
    } else {
        ship->resetAim();
        if (tractorOn)
            releaseTractor();
    }
}

// With QUOX_CENSUS=<ms> in the environment, a tick prints how full the
// world is at most that often: the table's count against its slots, the
// slots actually holding an entity, the lists, and the shell's state. The
// soak test reads it to see, from outside, that the world stays within its
// table. Without the variable nothing is printed.
void printCensus()
{
    static const long interval = [] {
        const char* value = std::getenv("QUOX_CENSUS");
        return value ? std::strtol(value, nullptr, 10) : 0L;
    }();
    static std::uint32_t last = 0;
    if (interval <= 0)
        return;
    std::uint32_t now = tickCount();
    if (now - last < std::uint32_t(interval))
        return;
    last = now;
    int filled = 0;
    for (const Entity* e : world->entities)
        if (e)
            ++filled;
    std::printf("census: %d of %d slots, %d filled, %d on the radar, %d colliders, %d planets;"
                " paused %d, help %d, game over %d\n",
                world->entityCount, World::MAX_ENTITIES, filled, world->radarCount, world->colliderCount,
                world->planetCount, int(paused), int(helpShown), int(gameOver));
}

} // namespace

Aim pointerAim()
{
    Aim aim;
    if (mouse) {
        aim.fire = mouse->left;
        aim.target = mouse->right;
        aim.x = mouse->x;
        aim.y = mouse->y;
    }
    return aim;
}

bool pointerCaptured()
{
    if (!gameRunning || gameOver || optionsShown())
        return false;
    return glutGet(GLUT_FULL_SCREEN) || (!paused && !helpShown);
}

PointerSteering& pointerSteering()
{
    return steering;
}

void queueCommand(const Command& given)
{
    Command command = given;
    if (command.type == CommandType::FULL_SCREEN) {
        // freeglut changes the window on its next turn of the loop, and
        // tells the new state only then.
        const bool toFull = !isFullScreen();
        toggleFullScreen();
        rememberFullScreen(toFull);
        return;
    }
    // The page's moves change no world: served at once. Leaving it resumes
    // a game, which is the tick's to do.
    if (command.type == CommandType::MENU) {
        if (!optionsShown())
            return;
        if (MenuMove(command.a) != MenuMove::CLOSE) {
            optionsMove(MenuMove(command.a));
            return;
        }
        command = Command{CommandType::OPTIONS, 0, 0};
    }
    if (replaying()) {
        replayCommand(command);
    } else if (!gameRunning || gameOver) {
        if (isPress(command))
            titleCommand(command);
    } else {
        waitingCommands.push(command);
    }
}

void runTick(const TickCommands& input)
{
    beginSoundMoment();
    if (!replaying())
        std::printf("tick\n");

    // The commands came before this tick, as the events did: they are
    // served first, in order.
    for (const Command& command : input.commands)
        playCommand(command);

    bool wasOver = gameOver;
    gameOver = world->isGameOver();
    if (gameOver && !wasOver)
        gameOverBegins();

    if (!gameOver) {
        ship->applyTurns();
        ship->fly();
        serveAim(input.aim);
    }

    if (!paused) {
        const char* message = nullptr;
        if (world->step(message) && message)
            showMessage(message);
    }
    updateCapture();
    printCensus();
}

const TickCommands& lastTickInput()
{
    return tickInput;
}

void tick()
{
    // On the options page the pad's sticks and held buttons are not the
    // ship's, as the mouse is not.
    if (gameRunning && !gameOver && !optionsShown()) {
        padCommands.clear();
        pads.tickCommands(padCommands);
        for (const Command& command : padCommands)
            waitingCommands.push(command);
    }
    // A held mouse button aims at the pointer; else a held pad button at
    // the middle.
    Aim aim = pointerAim();
    const bool mouseAims = aim.held();
    if (!mouseAims && !optionsShown())
        aim = pads.aim();
    waitingCommands.take(aim, tickInput);
    beginLiveTick();
    runTick(tickInput);
    endLiveTick(tickInput);
    // Held mouse buttons aim at the crosshair: the pointer goes back to the
    // middle on every tick they are held, paused or not.
    if (mouseAims && !gameOver)
        warpToCentre();
}

Gamepads& gamepads()
{
    return pads;
}

bool openGamepads()
{
    return pads.open();
}

void setGamepadDeadZone(float share)
{
    pads.deadZone = std::clamp(share, 0.0f, 0.95f);
}

void pollGamepads()
{
    if (!pads.isOpen())
        return;
    padCommands.clear();
    padPlugs.clear();
    const bool inGame = gameRunning && !gameOver;
    pads.onMenu = optionsShown();
    pads.invertPitch = currentSettings().invertVertical;
    pads.poll(inGame, padCommands, padPlugs);
    for (const Gamepads::Plug& plug : padPlugs) {
        if (plug.connected) {
            std::printf("gamepad: %s\n", plug.name.c_str());
        } else if (inGame && !paused) {
            std::printf("gamepad: %s unplugged, game paused\n", plug.name.c_str());
            Command pause;
            pause.type = CommandType::PAUSE;
            pause.a = 1;
            queueCommand(pause);
        } else {
            std::printf("gamepad: %s unplugged\n", plug.name.c_str());
        }
    }
    for (const Command& command : padCommands)
        queueCommand(command);
}

void newGame(int variant)
{
    unsigned seed = nextGameSeed();
    std::printf("seed %u\n", seed);
    setUpGame(variant, seed);
    startRecording(seed, variant);
}

void setUpGame(int variant, unsigned seed)
{
    gameRunning = false;
    releaseGame();
    stopGameSounds();

    ship = new Ship();
    weapon = PARTICLE_BEAM;
    // A game over that came with the help shown or the game paused must not
    // leave the next game so.
    paused = false;
    helpShown = false;
    flyToStartPose();
    gameVariant = variant;
    world = new World(true, variant, ship, seed);
    gameMusic().setSeed(seed);
    world->events = playerEvents();
    world->clock = gameClock;
    mouse = new MouseState();
    waitingCommands.clear();
    radar = new Radar(world);
    releaseTractor();
    replaceMessageLine(-0.4f, -0.3f, MESSAGE_DURATION, "* welcome *");

    gameOver = false;
    gameRunning = true;
    restartTickSchedule();
}

int nextTitlePage(int page, bool scoresToShow)
{
    if (page == 0 && scoresToShow)
        return SCORES_PAGE;
    if (page == SCORES_PAGE)
        return 1;
    return (page + 1) % INSTRUCTION_PAGE_COUNT;
}

void releaseGame()
{
    // The world goes first: it holds the ship by a borrowed pointer.
    delete world;
    world = nullptr;
    delete ship;
    ship = nullptr;
    delete mouse;
    mouse = nullptr;
    delete radar;
    radar = nullptr;
    releaseTractor();
    // A game's debris (thousands of cubes a burst, their corners redone
    // every frame) leaves the allocator holding tens of megabytes of free
    // pages; give them back between games rather than carry them on.
    malloc_trim(0);
}

void idle()
{
    pollGamepads();
    if (replaying()) {
        replayIdle();
        return;
    }
    titleIdle();
    Pace pace = nextPace(tickCount(), gameRunning, gameDelay, nextTick, frameSchedule);
    if (pace.tick)
        tick();
    if (pace.frame) {
        advanceFrame();
        noteFrameShown();
        glutPostRedisplay();
        updateSound();
    }
    napFor(pace.napMs);
}

void keyboard(unsigned char key, int, int)
{
    if (replaying()) {
        replayKey(key);
        return;
    }
    if (!gameRunning && !optionsShown()) {
        titleActivity();
        // On the best scores' page a game's place (1 to 9, 0 for the tenth)
        // plays its replay.
        if (helpPage == SCORES_PAGE && key >= '0' && key <= '9' && watchTableEntry(key == '0' ? 9 : key - '1'))
            return;
    }
    queueCommand(optionsShown() ? menuKeyCommand(key) : keyCommand(key));
}

void specialKey(int key, int, int)
{
    Command command;
    if (optionsShown() ? menuSpecialKeyCommand(key, command) : specialKeyCommand(key, command))
        queueCommand(command);
}

void mouseButton(int button, int state, int windowX, int windowY)
{
    int x = 0, y = 0;
    bool onPlan = currentLayout().toPlan(windowX, windowY, x, y);
    // A press in the black bars does nothing; a release counts wherever it
    // happens, or the button would stay held.
    if (state == GLUT_DOWN && !onPlan)
        return;
    if (replaying()) {
        if (attractShowing() && state == GLUT_DOWN)
            replayKey(' ');
        return;
    }
    // The page's clicks are the page's; a release still reaches the game,
    // or a button held as the page opened would stay held.
    if (optionsShown() && state == GLUT_DOWN) {
        optionsButton(button, state, x, y);
        return;
    }
    if (!gameRunning && state == GLUT_DOWN) {
        titleActivity();
        if (helpPage == SCORES_PAGE && button == GLUT_LEFT_BUTTON) {
            const int row = bestScores ? scoresPageRowAt(x, y, int(bestScores->table().entries().size())) : -1;
            if (row >= 0)
                watchTableEntry(row);
        }
        return;
    }
    if (mouse)
        mouse->update(button, state, x, y, glutGetModifiers());
}

void mouseMotion(int windowX, int windowY)
{
    if (gameOver || !gameRunning || replaying())
        return;
    if (optionsShown()) {
        // The pointer is the page's; where it comes back from is no move.
        steering.lose();
        return;
    }
    steering.sensitivity = float(currentSettings().mouseSensitivity) / 100.0f;
    steering.invertPitch = currentSettings().invertVertical;
    PointerSteering::Move move = steering.move(windowX, windowY, currentLayout(), captured);
    if (move.turn.a != 0 || move.turn.b != 0)
        queueCommand(move.turn);
    if (move.warp)
        glutWarpPointer(move.warpX, move.warpY);
    // The turn shows in the next frame of the schedule: a frame per pointer
    // event would let the pointer speed up everything that moves per frame.
    mouse->setPosition(move.planX, move.planY);
}

void pointerEntry(int state)
{
    if (state == GLUT_LEFT)
        steering.lose();
}

void fireParticleBeam()
{
    if (weapon == PARTICLE_BEAM)
        world->fireLaser(ship->forward());
}

// One selection pass of a part of the frame at a plan point: the nearest
// name drawn there, or -1.
// The pick is made in the window's pixels, at the exact middle of the plan
// pixel, in the view as it is drawn there.
static int pickAt(Picker& picker, int part, int planX, int planY)
{
    const Layout& layout = currentLayout();
    double x = 0, y = 0;
    layout.toWindow(planX, planY, x, y);
    // The region is as large on the plan at every size, so aiming is no
    // harder on a large screen.
    picker.regionSize = selection::PICK_SIZE * layout.scale;
    picker.begin(x, y, layout.windowHeight);
    drawScene(true, part);
    return picker.end() ? picker.nearestName() : -1;
}

int pickAt(int planX, int planY)
{
    int part = FRAME_MAIN, view = MAIN_VIEW;
    if (planX > MAIN_VIEW_WIDTH) {
        if (planY <= 400) {
            part = FRAME_PANEL;
            view = PANEL_VIEW;
        } else {
            part = FRAME_RADAR;
            view = RADAR_VIEW;
        }
    }
    const ViewportRect rect = currentLayout().toWindow(ViewportIndex(view));
    Picker picker(&rect);
    return pickAt(picker, part, planX, planY);
}

int pickAtPointer()
{
    return pickAt(mouse->x, mouse->y);
}

void acquireTarget(int planX, int planY)
{
    int id = pickOutcome(replaying() ? -1 : pickAt(planX, planY));
    if (id != -1 && planX <= MAIN_VIEW_WIDTH) {
        showMessage("Target Acquired");
        playShellSound(Effect::TARGET);
        world->setTargetId(id);
    }
}

void acquireTarget()
{
    acquireTarget(mouse->x, mouse->y);
}

void useWeaponOnPick(int planX, int planY)
{
    const ViewportRect rect = currentLayout().toWindow(MAIN_VIEW);
    Picker picker(&rect);
    const bool replayed = replaying();
    int id = pickOutcome(replayed ? -1 : pickAt(picker, FRAME_MAIN, planX, planY));
    if (id == -1)
        return;
    ship->crosshairHidden = true;
    if (weapon == TRACTOR_BEAM) {
        if (!world->hasEntity(id) || !world->entities[id])
            return;
        tractorEntity = world->entities[id];
        tractorSerial = tractorEntity->serial;
        tractorOn = true;
        // Where the beam first touches only shows, and a replay has no
        // picking pass to ask: the held thing's centre will do.
        if (replayed) {
            tractorPoint = tractorEntity->position();
            return;
        }
        double x = 0, y = 0, z = 0;
        picker.pointAt(planX / double(MAIN_VIEW_WIDTH), planY / double(LAYOUT_HEIGHT), &x, &y, &z);
        tractorPoint = Vector(float(x), float(y), float(z));
    } else if (weapon == PHOTON_TORPEDO) {
        world->fireTorpedo(id, ship->forward());
    }
}

void useWeaponOnPick()
{
    useWeaponOnPick(mouse->x, mouse->y);
}

void releaseTractor()
{
    tractorOn = false;
    tractorEntity = nullptr;
}
