// Records a golden replay: a game played by a simple pilot of our own
// through the same door as the player's (commands and the aim into
// runTick, frames shown between ticks, the picks read from the frame),
// on a frozen clock so that the same build records the same file.
//
//   record_golden earth|jupiter FILE [SECONDS]
//
// Run it from the build folder under X (tests/with-xvfb.sh). The pilot
// hunts the nearest alien with the particle beam, then with torpedoes,
// pulls pickups in with the tractor beam, and ends the game by flying into
// the central body until the hull gives. Re-recording a golden replay is a
// deliberate act: say why in the commit.
#include "entities/entity.h"
#include "input/command.h"
#include "platform/clock.h"
#include "session/recorder.h"
#include "shell/app.h"
#include "shell/kept_replays.h"
#include "ship/ship.h"
#include "world/world.h"
#include "world/world_events.h"

#include <GL/freeglut.h>

#include "../support/test_game.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t DELAY = 25;

bool isAlien(const Entity* e)
{
    for (const char* kind : {"Spiky", "EvilEye", "Conic", "SpamBot", "Egg"})
        if (e->isKind(kind))
            return true;
    return false;
}

bool isPickup(const Entity* e)
{
    return e->isKind("Fuel") || e->isKind("Coins") || e->isKind("Treasure");
}

// Where an entity is in the ship's eye: x right, y up, -z ahead.
void eyeOf(const Vector& p, double& x, double& y, double& z)
{
    const double* m = ship->viewMatrix;
    x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    z = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
}

Entity* nearest(bool (*wanted)(const Entity*))
{
    Entity* best = nullptr;
    float bestDistance = 0.0f;
    for (int id = 0; id < world->entityCount; ++id) {
        Entity* e = world->entities[id];
        if (!e || e->exploding || !wanted(e))
            continue;
        const float d = (e->position() - ship->position()).length();
        if (!best || d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

// Turns toward e; true when it is nearly straight ahead.
bool steerAt(const Entity* e, TickCommands& input, double& distance)
{
    double x, y, z;
    eyeOf(e->position(), x, y, z);
    distance = std::sqrt(x * x + y * y + z * z);
    const double yaw = -std::atan2(x, -z) * 180.0 / M_PI * 10.0;    // units of 0.1 degree, left positive
    const double pitch = std::atan2(y, std::sqrt(x * x + z * z)) * 180.0 / M_PI * 10.0;
    auto clamp = [](double v) { return v > 60 ? 60 : v < -60 ? -60 : v; };
    const int a = int(clamp(yaw) * TURN_STEPS / 4), b = int(clamp(pitch) * TURN_STEPS / 4);
    if (a != 0 || b != 0)
        input.commands.push_back(Command{CommandType::TURN, a, b});
    return std::fabs(yaw) < 20.0 && std::fabs(pitch) < 20.0 && z < 0;
}

void press(TickCommands& input, CommandType type, int a = 0)
{
    input.commands.push_back(Command{type, a, 0});
}

// The pilot: one tick's input at tick n of the game.
void pilot(int n, int seconds, TickCommands& input)
{
    input.commands.clear();
    input.aim = Aim();
    const int laserPhase = seconds * 40 * 4 / 10, torpedoPhase = seconds * 40 * 6 / 10,
              tractorPhase = seconds * 40 * 8 / 10;
    if (n == 1)
        press(input, CommandType::SELECT_WEAPON, PARTICLE_BEAM);
    if (n == laserPhase)
        press(input, CommandType::SELECT_WEAPON, PHOTON_TORPEDO);
    if (n == torpedoPhase)
        press(input, CommandType::SELECT_WEAPON, TRACTOR_BEAM);
    if (n % 400 == 200)
        press(input, CommandType::CYCLE_TARGET);
    if (n == 300) {
        press(input, CommandType::PAUSE);
    }
    if (n == 310)
        press(input, CommandType::PAUSE);

    double distance = 0;
    if (n >= tractorPhase) {
        // The end: into the middle of the system until the hull gives.
        Entity* centre = world->planetCount > 0 ? world->planets[0] : nullptr;
        if (centre && steerAt(centre, input, distance) && ship->speed() < Ship::MAX_SPEED)
            press(input, CommandType::THRUST);
        return;
    }
    Entity* goal = nearest(n >= torpedoPhase ? isPickup : isAlien);
    if (!goal)
        return;
    const bool ahead = steerAt(goal, input, distance);
    const float want = distance > 120 ? 1.5f : distance > 40 ? 0.6f : 0.0f;
    if (ship->speed() < want)
        press(input, CommandType::THRUST);
    else if (ship->speed() > want + 0.1f)
        press(input, CommandType::BRAKE);
    if (ahead && distance < 200) {
        input.aim.fire = n >= torpedoPhase || n % 2 == 0;
        input.aim.target = !input.aim.fire && n % 8 == 1;
    }
}

// What happened, said at the end, so that whoever records sees the game
// holds what a golden replay should.
struct Tally : SessionEvents {
    int bolts = 0, torpedoes = 0, bursts = 0, pickups = 0, crashes = 0, hatchlings = 0;
    void fired(Shot shot, const Vector&) override { ++(shot == TORPEDO ? torpedoes : bolts); }
    void burst(const Vector&, float) override { ++bursts; }
    void collected(Pickup) override { ++pickups; }
    void crashed() override { ++crashes; }
    void hatched(const Vector&) override { ++hatchlings; }
} tally;

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "earth") != 0 && std::strcmp(argv[1], "jupiter") != 0)) {
        std::fprintf(stderr, "usage: record_golden earth|jupiter FILE [SECONDS]\n");
        return 2;
    }
    const int variant = std::strcmp(argv[1], "jupiter") == 0 ? 1 : 0;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 90;
    int glutArgc = 1;
    glutInitWindowSize(800, 600);
    setTickCount(100000);
    openGameWindow(glutArgc, argv, false, true);
    chooseSeed(variant == 0 ? 1107u : 2207u);
    listenToGames(&tally);
    newGame(variant, int(DELAY));
    Recorder recorder;
    recorder.begin(game());
    LivePicks live(game());
    TickCommands input;
    for (int n = 1; n <= seconds * 40 * 2 && !game().gameOver; ++n) {
        // Three frames for every two ticks, as 60 frames a second and a
        // delay of 25 ms give.
        for (int f = 0; f < (n % 2 ? 1 : 2); ++f) {
            advanceFrame();
            recorder.frameShown();
        }
        if (n % 20 == 0)
            display();
        advanceTickCount(DELAY);
        pilot(n, seconds, input);
        game().tick(input, recorder.through(live), tickCount());
        recorder.tickPlayed(input, game());
    }
    const bool written = writeReplayFile(argv[2], recorder.finish(game()));
    std::printf("recorded: score %d, hull %.2f, game over %d; %d bolts, %d torpedoes, %d bursts, %d pickups,"
                " %d crashes, %d hatched\n",
                ship->score, ship->hull, int(game().gameOver), tally.bolts, tally.torpedoes, tally.bursts, tally.pickups,
                tally.crashes, tally.hatchlings);
    releaseGame();
    World::releasePrototypes();
    return written ? 0 : 1;
}
