#include "shell/input.h"

#include "entities/entity.h"
#include "images/message_line.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "shell/globals.h"
#include "shell/mouse_state.h"
#include "shell/options.h"
#include "shell/pacing.h"
#include "files/score_file.h"
#include "shell/seed.h"
#include "shell/sound.h"
#include "ship/picker.h"
#include "ship/radar.h"
#include "ship/ship.h"
#include "world/world.h"

#include <GL/freeglut.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr unsigned char ESCAPE = 27;
constexpr int MESSAGE_DURATION = 1500;
// Pointer positions are kept in plan pixels (the 800 x 600 layout, y from
// the top), whatever the window's size: the mouse steers, warps and picks
// the same at every size.
constexpr int CENTRE = 300;          // middle of the main view
constexpr int MAIN_VIEW_WIDTH = 600;

// Puts the pointer on a plan position; a coordinate given as -1 stays where
// the window event had it (in window pixels).
void warpPointer(int planX, int planY, int windowX, int windowY)
{
    int x = 0, y = 0;
    currentLayout().toWindow(planX < 0 ? 0 : planX, planY < 0 ? 0 : planY, x, y);
    glutWarpPointer(planX < 0 ? windowX : x, planY < 0 ? windowY : y);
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

// Title pages and game over: Escape quits, 'e' and 'j' start a game, 'o'
// opens the options, any other key turns the instruction page.
void titleKey(unsigned char key)
{
    if (key == ESCAPE)
        quit();
    if (key == 'e' || key == 'j') {
        startGame(key == 'e' ? 0 : 1);
        return;
    }
    if (key == 'o') {
        openOptions();
        return;
    }
    helpPage = nextTitlePage(helpPage, bestScores && !bestScores->table().empty());
    display();
}

void helpKey(unsigned char key)
{
    ++helpPage;
    if (key == ESCAPE || helpPage >= INSTRUCTION_PAGE_COUNT) {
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
    if (step > 0)
        std::printf("%s\n", messageBuffer);
    showMessage(messageBuffer);
}

void playKey(unsigned char key)
{
    switch (key) {
    case ESCAPE:
        quit();
    case ' ':
        paused = !paused;
        showMessage(paused ? "game paused... <space> to resume" : "game unpaused");
        break;
    case '+':
        changeDelay(-5);
        break;
    case '-':
        changeDelay(5);
        break;
    case '1':
        weapon = PARTICLE_BEAM;
        showMessage("Particle Beam Selected");
        playShellSound(Effect::SELECT);
        break;
    case '2':
        weapon = TRACTOR_BEAM;
        showMessage("Tractor Beam Selected");
        playShellSound(Effect::SELECT);
        break;
    case '3':
        weapon = PHOTON_TORPEDO;
        showMessage("Photon Torpedo Selected");
        playShellSound(Effect::SELECT);
        break;
    case 'm': {
        const bool on = toggleSound();
        rememberSound(on);
        showMessage(on ? "sound on" : "sound off");
        break;
    }
    case 'o':
        openOptions();
        break;
    case 'a':
        ship->roll(true);
        break;
    case 'd':
        ship->roll(false);
        break;
    case 'w':
        ship->accelerate();
        break;
    case 's':
        ship->decelerate();
        break;
    case 'z':
        ship->moveBy(-1.5f);
        break;
    case 'r':
        ship->reset();
        break;
    case 'i':
        paused = true;
        helpShown = true;
        helpPage = 0;
        break;
    case 't':
        world->targetFromRadar(radar->cycleSelection());
        break;
    default:
        break;
    }
}

// The game goes into the best scores, before anything else can change its
// score.
void keepScore()
{
    newScorePlace = -1;
    if (!bestScores)
        return;
    ScoreEntry entry;
    entry.score = ship->score;
    entry.system = gameVariant == 0 ? StarSystem::EARTH : StarSystem::JUPITER;
    entry.when = std::int64_t(std::time(nullptr));
    entry.replay = seedWasChosen();
    newScorePlace = bestScores->record(entry);
}

void gameOverBegins()
{
    keepScore();
    replaceMessageLine(-0.4f, -0.3f, 0, "<j>,<e> play again - <esc> quit");
    ship->setSpeed(0.0f);
}

// Held buttons steer the crosshair and use the selected weapon.
void serveMouse()
{
    if (mouse->left || mouse->right) {
        lastMouseX = lastMouseY = CENTRE;
        warpPointer(CENTRE, CENTRE, 0, 0);
        if (mouse->x <= MAIN_VIEW_WIDTH) {
            if (mouse->left && weapon == PARTICLE_BEAM) {
                fireParticleBeam();
            } else if (ship->aim((mouse->x - CENTRE) / float(CENTRE),
                                 (CENTRE - mouse->y) / float(CENTRE), 1.0f)) {
                if (mouse->left)
                    useWeaponOnPick();
                else
                    acquireTarget();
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

void tick()
{
    std::printf("tick\n");

    bool wasOver = gameOver;
    gameOver = world->isGameOver();
    if (gameOver && !wasOver)
        gameOverBegins();

    if (!gameOver) {
        ship->applyTurns();
        ship->fly();
        serveMouse();
    }

    if (!paused) {
        const char* message = nullptr;
        if (world->step(message) && message)
            showMessage(message);
    }
    printCensus();
}

} // namespace

void newGame(int variant)
{
    gameRunning = false;
    releaseGame();
    stopGameSounds();

    ship = new Ship();
    weapon = PARTICLE_BEAM;
    flyToStartPose();
    gameVariant = variant;
    unsigned seed = nextGameSeed();
    std::printf("seed %u\n", seed);
    world = new World(true, variant, ship, seed);
    world->events = soundEvents();
    mouse = new MouseState();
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
    Pace pace = nextPace(tickCount(), gameRunning, gameDelay, nextTick, frameSchedule);
    if (pace.tick)
        tick();
    if (pace.frame) {
        advanceFrame();
        glutPostRedisplay();
        updateSound();
    }
    napFor(pace.napMs);
}

void keyboard(unsigned char key, int, int)
{
    if (optionsShown())
        optionsKey(key);
    else if (!gameRunning || gameOver)
        titleKey(key);
    else if (helpShown)
        helpKey(key);
    else
        playKey(key);
}

void specialKey(int key, int, int)
{
    if (key == GLUT_KEY_F11) {
        toggleFullScreen();
        rememberFullScreen(isFullScreen());
    } else if (optionsShown()) {
        optionsSpecialKey(key);
    }
}

void mouseButton(int button, int state, int windowX, int windowY)
{
    int x = 0, y = 0;
    bool onPlan = currentLayout().toPlan(windowX, windowY, x, y);
    // A press in the black bars does nothing; a release counts wherever it
    // happens, or the button would stay held.
    if (state == GLUT_DOWN && !onPlan)
        return;
    // The page's clicks are the page's; a release still reaches the game,
    // or a button held as the page opened would stay held.
    if (optionsShown() && state == GLUT_DOWN) {
        optionsButton(button, state, x, y);
        return;
    }
    if (mouse)
        mouse->update(button, state, x, y, glutGetModifiers());
}

void mouseMotion(int windowX, int windowY)
{
    if (gameOver || !gameRunning)
        return;
    // Off the plan too: steering follows the pointer's moves, not its place.
    int x = 0, y = 0;
    currentLayout().toPlan(windowX, windowY, x, y);
    // The pointer is the page's while the options are shown; the ship turns
    // again from where it is when they close.
    if (optionsShown()) {
        lastMouseX = x;
        lastMouseY = y;
        return;
    }
    const Settings& settings = currentSettings();
    const float turn = float(settings.mouseSensitivity) / 100.0f;
    ship->yaw(float(lastMouseX - x) * turn);
    ship->pitch(float(lastMouseY - y) * turn * (settings.invertVertical ? -1.0f : 1.0f));
    lastMouseX = x;
    lastMouseY = y;
    if (lastMouseX <= 75 || lastMouseX >= 525) {
        lastMouseX = CENTRE;
        warpPointer(CENTRE, -1, windowX, windowY);
    }
    if (lastMouseY <= 100 || lastMouseY >= 500) {
        lastMouseY = CENTRE;
        warpPointer(-1, CENTRE, windowX, windowY);
    }
    // The turn shows in the next frame of the schedule: a frame per pointer
    // event would let the pointer speed up everything that moves per frame.
    mouse->setPosition(x, y);
}

void fireParticleBeam()
{
    if (weapon == PARTICLE_BEAM)
        world->fireLaser(ship->forward());
}

// One selection pass of a part of the frame at the pointer: the nearest
// name drawn there, or -1.
// The pick is made in the window's pixels, at the middle of the pointer's
// plan pixel, in the view as it is drawn there.
static int pickAt(Picker& picker, int part)
{
    const Layout& layout = currentLayout();
    int x = 0, y = 0;
    layout.toWindow(mouse->x, mouse->y, x, y);
    picker.begin(x, y, layout.windowHeight);
    drawScene(true, part);
    return picker.end() ? picker.nearestName() : -1;
}

int pickAtPointer()
{
    int part = FRAME_MAIN, view = MAIN_VIEW;
    if (mouse->x > MAIN_VIEW_WIDTH) {
        if (mouse->y <= 400) {
            part = FRAME_PANEL;
            view = PANEL_VIEW;
        } else {
            part = FRAME_RADAR;
            view = RADAR_VIEW;
        }
    }
    const ViewportRect rect = currentLayout().toWindow(ViewportIndex(view));
    Picker picker(&rect);
    return pickAt(picker, part);
}

void acquireTarget()
{
    int id = pickAtPointer();
    if (id != -1 && mouse->x <= MAIN_VIEW_WIDTH) {
        showMessage("Target Acquired");
        playShellSound(Effect::TARGET);
        world->setTargetId(id);
    }
}

void useWeaponOnPick()
{
    const ViewportRect rect = currentLayout().toWindow(MAIN_VIEW);
    Picker picker(&rect);
    int id = pickAt(picker, FRAME_MAIN);
    if (id == -1)
        return;
    ship->crosshairHidden = true;
    if (weapon == TRACTOR_BEAM) {
        if (!world->hasEntity(id) || !world->entities[id])
            return;
        tractorEntity = world->entities[id];
        tractorSerial = tractorEntity->serial;
        double x = 0, y = 0, z = 0;
        picker.pointAt(mouse->x / double(MAIN_VIEW_WIDTH), mouse->y / double(LAYOUT_HEIGHT), &x, &y, &z);
        tractorOn = true;
        tractorPoint = Vector(float(x), float(y), float(z));
    } else if (weapon == PHOTON_TORPEDO) {
        world->fireTorpedo(id, ship->forward());
    }
}

void releaseTractor()
{
    tractorOn = false;
    tractorEntity = nullptr;
}
