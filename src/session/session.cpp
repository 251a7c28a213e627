#include "session/session.h"

#include "entities/entity.h"
#include "input/mouse.h"
#include "platform/clock.h"
#include "ship/radar.h"
#include "ship/ship.h"
#include "world/world.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int MESSAGE_DURATION = 1500;
// Plan pixels: the main view's width, and the middle the aim is measured from.
constexpr int MAIN_VIEW_WIDTH = 600;
constexpr float CENTRE = float(PointerSteering::CENTRE);

// The flight that takes a new ship from the origin to where a game starts.
void flyToStartPose(Ship& ship)
{
    for (int i = 0; i < 150; ++i) {
        ship.pitch(4.2f);
        if (i % 7 == 0)
            ship.roll(true);
        for (int k = 0; k < 10; ++k)
            ship.applyTurns();
        ship.moveBy(-1.5f);
    }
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

// With QUOX_CENSUS=<ms> in the environment, a tick prints how full the
// world is at most that often. The soak test reads it to see, from outside,
// that the world stays within its table.
long censusInterval()
{
    const char* value = std::getenv("QUOX_CENSUS");
    return value ? std::strtol(value, nullptr, 10) : 0L;
}

}  // namespace

Session::Session(int variant_, unsigned seed_, int delay_, SessionEvents* events_)
    : variant(variant_ == 1 ? 1 : 0), seed(seed_), events(events_), weapon(PARTICLE_BEAM), delay(delay_),
      tractorPoint(0.0f, 0.0f, 0.0f)
{
    static SessionEvents nobody;
    if (!events)
        events = &nobody;
    ship = std::make_unique<Ship>();
    flyToStartPose(*ship);
    world = std::make_unique<World>(true, variant, ship.get(), seed);
    world->events = events;
    world->clock = [this] { return clock; };
    radar = std::make_unique<Radar>(world.get());
    replaceMessageLine(-0.4f, -0.3f, MESSAGE_DURATION, "* welcome *");
    clock = tickCount();
}

Session::~Session() = default;

void Session::replaceMessageLine(float x, float y, int duration, const char* text)
{
    messageLine = std::make_unique<MessageLine>(x, y, -1.0f, 1.0f, 0.1f, duration);
    messageLine->setText(text);
}

void Session::showMessage(const char* text)
{
    messageLine->setText(text);
}

void Session::releaseTractor()
{
    tractorOn = false;
    tractorEntity = nullptr;
}

int Session::crosshairMode() const
{
    if (aim.fire && weapon == TRACTOR_BEAM)
        return 2;
    if (aim.target)
        return 1;
    return 0;
}

void Session::toggleOptionsHold()
{
    optionsHeld = !optionsHeld;
}

void Session::tick(const TickCommands& input, Picks& picks, std::uint32_t now)
{
    clock = now;
    if (!quiet)
        std::printf("tick\n");

    // The commands came before this tick, as the events did: they are
    // served first, in order. Leaving ends the tick where it was asked for.
    quitting = false;
    for (const Command& command : input.commands) {
        serve(command);
        if (quitting)
            return;
    }

    const bool wasOver = gameOver;
    gameOver = world->isGameOver();
    overBegan = gameOver && !wasOver;
    if (overBegan) {
        scoreAtGameOver = ship->score;
        if (gameOverLine)
            replaceMessageLine(-0.4f, -0.3f, 0, gameOverLine);
        ship->setSpeed(0.0f);
    }
    if (gameOver)
        ++overTicks;

    aim = input.aim;
    if (!gameOver) {
        ship->applyTurns();
        ship->fly();
        serveAim(input.aim, picks);
    }

    if (stepping()) {
        const char* message = nullptr;
        if (world->step(message) && message)
            showMessage(message);
    }
    printCensus();
}

void Session::serve(const Command& command)
{
    // On the help pages every press turns the page; leaving closes them.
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
        quitting = true;
        events->quitAsked();
        break;
    case CommandType::PAUSE:
        // A pause only (a pad was pulled) leaves a held game as it is.
        if (command.a == 1 && (paused || optionsHeld))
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
    case CommandType::SOUND:
        events->soundAsked();
        break;
    case CommandType::OPTIONS:
        toggleOptionsHold();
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

void Session::helpPress(bool close)
{
    ++helpPage;
    if (close || helpPage >= 5) {
        helpShown = false;
        paused = false;
    }
}

void Session::changeDelay(int step)
{
    delay += step;
    if (delay < 0)
        delay = 0;
    std::snprintf(messageBuffer, sizeof messageBuffer, "Game Delay = %d", delay);
    if (step > 0 && !quiet)
        std::printf("%s\n", messageBuffer);
    showMessage(messageBuffer);
}

void Session::selectWeapon(int chosen)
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
    events->weaponSelected();
}

// Held buttons steer the crosshair and use the selected weapon.
void Session::serveAim(const Aim& held, Picks& picks)
{
    if (!held.held()) {
        ship->resetAim();
        if (tractorOn)
            releaseTractor();
        return;
    }
    if (held.x > MAIN_VIEW_WIDTH)
        return;
    if (held.fire && weapon == PARTICLE_BEAM) {
        world->fireLaser(ship->forward());
    } else if (ship->aim((float(held.x) - CENTRE) / CENTRE, (CENTRE - float(held.y)) / CENTRE, 1.0f)) {
        if (held.fire)
            useWeaponOnPick(held.x, held.y, picks);
        else
            acquireTarget(held.x, held.y, picks);
    }
}

void Session::acquireTarget(int planX, int planY, Picks& picks)
{
    const int id = picks.pickAt(planX, planY);
    if (id != -1 && planX <= MAIN_VIEW_WIDTH) {
        showMessage("Target Acquired");
        events->targetAcquired();
        world->setTargetId(id);
    }
}

void Session::useWeaponOnPick(int planX, int planY, Picks& picks)
{
    Vector touch(0.0f, 0.0f, 0.0f);
    bool touched = false;
    const int id = picks.pickInMainView(planX, planY, touch, touched);
    if (id == -1)
        return;
    ship->crosshairHidden = true;
    if (weapon == TRACTOR_BEAM) {
        if (!world->hasEntity(id) || !world->entities[id])
            return;
        tractorEntity = world->entities[id];
        tractorSerial = tractorEntity->serial;
        tractorOn = true;
        // Where the beam first touches only shows; without a picking pass
        // to ask, the held thing's centre will do.
        tractorPoint = touched ? touch : tractorEntity->position();
    } else if (weapon == PHOTON_TORPEDO) {
        world->fireTorpedo(id, ship->forward());
    }
}

void Session::advanceFrame()
{
    world->advanceFrame();
    pullWithTheTractorBeam();
}

// The held entity is pulled once per shown frame, like every other effect
// that moves with the frames.
void Session::pullWithTheTractorBeam()
{
    if (!tractorOn)
        return;
    if (!world->holds(tractorEntity, tractorSerial)) {
        // Picked up or destroyed: let go, whatever has taken its id since.
        releaseTractor();
        return;
    }
    world->tractor(world->indexOf(tractorEntity));
    tractorPoint = tractorEntity->position();
}

void Session::printCensus()
{
    static const long interval = censusInterval();
    if (interval <= 0)
        return;
    const std::uint32_t now = tickCount();
    if (now - lastCensus < std::uint32_t(interval))
        return;
    lastCensus = now;
    int filled = 0;
    for (const Entity* e : world->entities)
        if (e)
            ++filled;
    std::printf("census: %d of %d slots, %d filled, %d on the radar, %d colliders, %d planets;"
                " paused %d, help %d, game over %d\n",
                world->entityCount, World::MAX_ENTITIES, filled, world->radarCount, world->colliderCount,
                world->planetCount, int(paused), int(helpShown), int(gameOver));
}
