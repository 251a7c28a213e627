// Flight maths of the ship, checked against a separate model that keeps the
// eye's right/up/forward vectors and position in world space and turns them
// about the ship's own axes.
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

struct V3 {
    double x, y, z;
};

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Right-handed turn of v about the unit axis k (Rodrigues).
V3 turn(V3 v, V3 k, double degrees)
{
    double a = degrees * M_PI / 180.0;
    return v * std::cos(a) + cross(k, v) * std::sin(a) + k * (dot(k, v) * (1.0 - std::cos(a)));
}

// The ship as a moving frame: pitch turns about its right axis, yaw about its
// up axis, both so that positive raises the nose / turns it left; a positive
// roll banks right, i.e. turns the frame about its forward axis.
struct FrameModel {
    // Starts at the origin looking down -z with y up, the usual OpenGL eye frame; the default
    // model is the pose a new or reset ship must match.
    V3 right{1, 0, 0}, up{0, 1, 0}, fwd{0, 0, -1}, pos{0, 0, 0};

    // Each turn rotates only the two axes that differ from the turning axis, so the frame stays
    // orthonormal and every turn is about the current, already turned, axes.
    void pitch(double d) { up = turn(up, right, d); fwd = turn(fwd, right, d); }
    void yaw(double d) { right = turn(right, up, d); fwd = turn(fwd, up, d); }
    void roll(double c) { right = turn(right, fwd, c); up = turn(up, fwd, c); }
    void move(double d) { pos = pos + fwd * d; }
    V3 toEye(V3 p) const
    {
        V3 q = p + pos * -1.0;
        // Moves the point into the eye's origin, then projects it onto the eye's axes; z is
        // negated because the eye looks along -z, so a point ahead gets a negative z.
        return {dot(right, q), dot(up, q), -dot(fwd, q)};
    }
};

V3 v3(Vector v) { return {v[0], v[1], v[2]}; }

// Multiplies by a column-major 4x4 matrix whose elements 12 to 14 hold the translation, as OpenGL
// stores it; passing w = 0 drops the translation so the rotation part alone can be compared.
V3 apply(const double* m, V3 p, double w = 1.0)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * w,
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * w,
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * w};
}

void expectNear(V3 actual, V3 expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Pose, camera and matrix invariants of the ship against the model.
void expectPose(const Ship& ship, const FrameModel& model, double tolerance)
{
    expectNear(v3(ship.position()), model.pos, tolerance, "position");
    expectNear(v3(ship.forward()), model.fwd, 1e-5, "forward");
    expectNear(v3(ship.up()), model.up, 1e-5, "up");
    // The beam leaves one unit below the eye along the ship's own up axis, so it follows every
    // roll and pitch.
    expectNear(v3(ship.beamOrigin()), model.pos + model.up * -1.0, tolerance, "beam origin");

    const V3 probes[] = {{0, 0, 0}, {10, -3, 7}, {-50, 20, 100}};
    for (V3 p : probes) {
        expectNear(apply(ship.viewMatrix, p), model.toEye(p), tolerance, "view of a world point");
        // Mapping through viewMatrix and back through shipMatrix must give the world point again,
        // so shipMatrix is the inverse of the view.
        expectNear(apply(ship.shipMatrix, apply(ship.viewMatrix, p)), p, tolerance,
                   "shipMatrix undoes viewMatrix");
        expectNear(apply(ship.rotationMatrix, p), apply(ship.viewMatrix, p, 0.0), 1e-9,
                   "rotationMatrix is the view's rotation");
    }
    EXPECT_EQ(ship.rotationMatrix[12], 0.0);
    EXPECT_EQ(ship.rotationMatrix[13], 0.0);
    EXPECT_EQ(ship.rotationMatrix[14], 0.0);
}

// Ticks until nothing is pending any more, recording what each tick took.
std::vector<float> drain(Ship& ship, float Ship::*pending)
{
    std::vector<float> taken;
    // A tick that leaves the pending amount unchanged ends the drain, so an amount stuck in a dead
    // band yields an empty record; the cap of 100 ticks stops a drain that never settles.
    for (int tick = 0; tick < 100; ++tick) {
        float before = ship.*pending;
        ship.applyTurns();
        if (ship.*pending == before)
            break;
        // Records what this tick consumed, signed like the pending value.
        taken.push_back(before - ship.*pending);
    }
    return taken;
}

} // namespace

TEST(Ship, StartsAtRestAtTheOriginWithItsStores)
{
    Ship ship;
    // A new ship carries three quarters of a tank and a whole hull.
    EXPECT_FLOAT_EQ(ship.fuel, 0.75f);
    EXPECT_FLOAT_EQ(ship.hull, 1.0f);
    EXPECT_EQ(ship.speed(), 0.0f);
    EXPECT_EQ(ship.score, 0);
    EXPECT_TRUE(ship.aimAtRest);
    EXPECT_FALSE(ship.crosshairHidden);
    EXPECT_FALSE(ship.isDestroyed());
    EXPECT_NE(ship.markBitmap, nullptr);
    expectPose(ship, FrameModel{}, 1e-9);
}

struct EasingCase {
    const char* name;
    float Ship::*pending;
    std::function<void(Ship&)> queue;
    std::vector<float> portions;
};

TEST(Ship, QueuedTurnsAreEasedInOverTicks)
{
    // Turn units are tenths of a degree, so yaw(100) queues 10. Each tick takes a quarter of what
    // remains, but never less than 1.5 and never more than remains: 10 gives 2.5, the remaining
    // 7.5 gives 1.875, then 5.625 gives 1.5 three times and the last 1.125. A queued 1 goes in one
    // tick. A roll queues 6 and takes a fixed 1.2 per tick.
    const std::vector<EasingCase> cases = {
        {"large yaw eases by quarters then steady", &Ship::pendingYaw,
         [](Ship& s) { s.yaw(100); }, {2.5f, 1.875f, 1.5f, 1.5f, 1.5f, 1.125f}},
        {"large pitch the other way", &Ship::pendingPitch,
         [](Ship& s) { s.pitch(-100); }, {-2.5f, -1.875f, -1.5f, -1.5f, -1.5f, -1.125f}},
        {"small yaw in one tick", &Ship::pendingYaw, [](Ship& s) { s.yaw(10); }, {1.0f}},
        {"exactly six", &Ship::pendingPitch, [](Ship& s) { s.pitch(60); }, {1.5f, 1.5f, 1.5f, 1.5f}},
        {"middling", &Ship::pendingYaw, [](Ship& s) { s.yaw(20); }, {1.5f, 0.5f}},
        {"dead band is never consumed", &Ship::pendingYaw,
         [](Ship& s) { s.pendingYaw = 0.001f; }, {}},
        {"just outside the dead band", &Ship::pendingPitch,
         [](Ship& s) { s.pendingPitch = -0.002f; }, {-0.002f}},
        {"roll goes at 1.2 per tick", &Ship::pendingRoll,
         [](Ship& s) { s.roll(true); }, {1.2f, 1.2f, 1.2f, 1.2f, 1.2f}},
        {"roll the other way", &Ship::pendingRoll,
         [](Ship& s) { s.roll(false); }, {-1.2f, -1.2f, -1.2f, -1.2f, -1.2f}},
    };
    for (const auto& c : cases) {
        Ship ship;
        c.queue(ship);
        std::vector<float> taken = drain(ship, c.pending);
        // A pending 0.001 is never touched while 0.002 is taken whole, so a wrong tick count flags
        // a change to the dead band or the easing before any single portion is compared.
        ASSERT_EQ(taken.size(), c.portions.size()) << c.name;
        for (size_t i = 0; i < taken.size(); ++i)
            EXPECT_NEAR(taken[i], c.portions[i], 1e-5) << c.name << ", tick " << i;
    }
}

TEST(Ship, RollQueueingIgnoresRepeatsAndCancelsOpposites)
{
    struct Case {
        std::vector<bool> presses;
        float pending;
    };
    // Each roll press queues 6 degrees in its direction: a repeat leaves 6, an opposite press
    // cancels to 0, and a further press starts a fresh 6.
    const Case cases[] = {
        {{true}, 6.0f},
        {{true, true}, 6.0f},
        {{true, false}, 0.0f},
        {{false, false}, -6.0f},
        {{true, false, false}, -6.0f},
        {{false, true, true}, 6.0f},
    };
    for (const auto& c : cases) {
        Ship ship;
        for (bool p : c.presses)
            ship.roll(p);
        EXPECT_FLOAT_EQ(ship.pendingRoll, c.pending) << "presses: " << c.presses.size();
    }
}

TEST(Ship, TurnsMoveTheViewAboutTheShipsOwnAxes)
{
    struct Case {
        const char* name;
        std::function<void(Ship&)> act;
        std::function<void(FrameModel&)> expect;
    };
    // Yaw and pitch units scale by 0.1 into model degrees (300 gives 30, 900 gives 90); with a
    // minimum step of 1.5, the 100 ticks below drain every case.
    const std::vector<Case> cases = {
        {"pitch up raises the nose", [](Ship& s) { s.pitch(300); }, [](FrameModel& m) { m.pitch(30); }},
        {"pitch down", [](Ship& s) { s.pitch(-200); }, [](FrameModel& m) { m.pitch(-20); }},
        {"yaw positive turns left", [](Ship& s) { s.yaw(900); }, [](FrameModel& m) { m.yaw(90); }},
        {"yaw negative turns right", [](Ship& s) { s.yaw(-450); }, [](FrameModel& m) { m.yaw(-45); }},
        {"roll true banks right", [](Ship& s) { s.roll(true); }, [](FrameModel& m) { m.roll(6); }},
        {"roll false banks left", [](Ship& s) { s.roll(false); }, [](FrameModel& m) { m.roll(-6); }},
        {"yaw after a bank turns about the banked up axis",
         [](Ship& s) {
             s.roll(true);
             // Five ticks of 1.2 complete the bank before the yaw is queued, so the yaw turns
             // about the banked up axis.
             for (int i = 0; i < 5; ++i) s.applyTurns();
             s.yaw(150);
         },
         [](FrameModel& m) { m.roll(6); m.yaw(15); }},
        {"roll, yaw and pitch in one tick in that order",
         [](Ship& s) { s.roll(true); s.yaw(10); s.pitch(-10); },
         [](FrameModel& m) { m.roll(1.2); m.yaw(1); m.pitch(-1); m.roll(4.8); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ship ship;
        FrameModel model;
        ship.moveBy(-4.0f);   // off the origin, so rotations about the eye show in the position
        model.move(-4.0);
        // The last case shows the order within one tick: the first tick takes a roll step of 1.2,
        // then the whole small yaw of 1 and pitch of -1, and the remaining 4.8 of roll follows in
        // later ticks.
        c.act(ship);
        for (int tick = 0; tick < 100; ++tick)
            ship.applyTurns();
        c.expect(model);
        expectPose(ship, model, 1e-4);
    }
}

TEST(Ship, MovesAlongTheViewDirection)
{
    struct Case {
        const char* name;
        float yawUnits, pitchUnits;
        std::function<void(Ship&)> move;
        double distance;
    };
    // Speed rises 0.05 per accelerate, so ten calls give 0.5 and seven fly calls cover 3.5; fly at
    // rest moves nothing, and bump(3) at speed 2 backs the ship off 3.
    const std::vector<Case> cases = {
        {"moveBy forwards", 0, 0, [](Ship& s) { s.moveBy(2.0f); }, 2.0},
        {"moveBy backwards after a turn", 300, -150, [](Ship& s) { s.moveBy(-1.5f); }, -1.5},
        {"fly at speed", -200, 400,
         [](Ship& s) {
             for (int i = 0; i < 10; ++i) s.accelerate();
             for (int i = 0; i < 7; ++i) s.fly();
         },
         7 * 0.5},
        {"fly standing still", 100, 100, [](Ship& s) { s.fly(); }, 0.0},
        {"bump backs off the given distance", 50, 0,
         [](Ship& s) { s.setSpeed(2.0f); s.bump(3.0f); }, -3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ship ship;
        FrameModel model;
        // one turn at a time: yaw and pitch interleaved tick by tick would not commute
        ship.yaw(c.yawUnits);
        for (int tick = 0; tick < 100; ++tick)
            ship.applyTurns();
        ship.pitch(c.pitchUnits);
        for (int tick = 0; tick < 100; ++tick)
            ship.applyTurns();
        // The model takes each queued turn in one piece, in the same order the ship drained them.
        model.yaw(c.yawUnits * 0.1);
        model.pitch(c.pitchUnits * 0.1);
        c.move(ship);
        model.move(c.distance);
        expectPose(ship, model, 1e-4);
    }
}

TEST(Ship, SpeedLimits)
{
    struct Case {
        const char* name;
        float start;
        int accelerates, decelerates;
        float expected;
    };
    // Accelerate adds 0.05 up to a cap of 2.5; fifty float additions of 0.05 land at 2.4999988, so
    // the fifty-first is the one that clamps. Decelerate takes 0.1 and stops at zero: 0.05 ends at
    // rest, and so does 0.1005, whose 0.0005 left over is cleared.
    const Case cases[] = {
        {"one step up", 0.0f, 1, 0, 0.05f},
        {"fifty steps fall just short of the cap", 0.0f, 50, 0, 2.4999988f},
        {"the fifty-first reaches the cap", 0.0f, 51, 0, 2.5f},
        {"and it holds", 0.0f, 80, 0, 2.5f},
        {"braking from full", 2.5f, 0, 1, 2.4f},
        {"braking below a step stops", 0.05f, 0, 1, 0.0f},
        {"braking at rest does nothing", 0.0f, 0, 3, 0.0f},
        {"tiny remainders are cleared", 0.1005f, 0, 1, 0.0f},
        {"up then down to rest", 0.0f, 10, 5, 0.0f},
    };
    for (const auto& c : cases) {
        Ship ship;
        ship.setSpeed(c.start);
        for (int i = 0; i < c.accelerates; ++i)
            ship.accelerate();
        for (int i = 0; i < c.decelerates; ++i)
            ship.decelerate();
        EXPECT_FLOAT_EQ(ship.speed(), c.expected) << c.name;
        EXPECT_GE(ship.speed(), 0.0f) << c.name;
        EXPECT_LE(ship.speed(), Ship::MAX_SPEED) << c.name;
    }
}

TEST(Ship, ResetAfterFlyingReturnsHomeAndRestsTheCrosshair)
{
    Ship ship;
    ship.yaw(123);
    ship.pitch(-77);
    ship.roll(false);
    for (int i = 0; i < 20; ++i)
        ship.applyTurns();
    ship.moveBy(42.0f);
    ship.aim(1.0f, 1.0f, 1.0f);
    ship.crosshairHidden = true;

    // Before this, the ship has been turned, moved 42 units and aimed off centre, and its
    // crosshair hidden, so the checks below show that reset restores each of them.
    ship.reset();
    expectPose(ship, FrameModel{}, 1e-9);
    EXPECT_TRUE(ship.aimAtRest);
    EXPECT_FALSE(ship.crosshairHidden);
    EXPECT_EQ(ship.aimX, 0.0f);
    EXPECT_EQ(ship.aimY, 0.0f);
}

// The game flies every new ship through this sequence before the world is
// built around it.
TEST(Ship, StartPoseSequence)
{
    Ship ship;
    FrameModel model;
    // Pitch 4.2 is 0.42 degrees, under the 1.5 minimum step, so it goes whole in the first of the
    // ten ticks. A roll queued on every seventh pass (22 of the 150) takes its 1.2 in that same
    // tick before the pitch, and 4.8 over the next four.
    for (int i = 0; i < 150; ++i) {
        ship.pitch(4.2f);
        bool rolls = i % 7 == 0;
        if (rolls)
            ship.roll(true);
        for (int t = 0; t < 10; ++t)
            ship.applyTurns();
        ship.moveBy(-1.5f);

        // first tick: a roll step, then the whole pitch; four more roll steps
        if (rolls)
            model.roll(1.2);
        model.pitch(0.42);
        if (rolls)
            model.roll(4.8);
        model.move(-1.5);
    }
    // Roll is checked to 1e-3, while pitch, taken whole on every pass, must end at exactly zero.
    EXPECT_NEAR(ship.pendingRoll, 0.0f, 1e-3);
    EXPECT_EQ(ship.pendingPitch, 0.0f);
    expectPose(ship, model, 2e-3);
    // 150 passes of 1.5 units, never straight, so well short of 225
    double d = std::sqrt(dot(model.pos, model.pos));
    EXPECT_GT(d, 20.0);
    EXPECT_LT(d, 225.0);
}

TEST(Ship, HullFuelAndScoreBookkeeping)
{
    Ship ship;
    // Scores add with their sign and are not clamped: 2500 + 500 - 4000 = -1000.
    ship.addScore(2500);
    ship.addScore(500);
    ship.addScore(-4000);
    EXPECT_EQ(ship.score, -1000);

    ship.fuel = 0.05f;   // as the weapons leave it
    ship.refuel();
    EXPECT_FLOAT_EQ(ship.fuel, 1.0f);

    ship.setSpeed(2.0f);
    // A bump stops the ship and takes 0.25 of hull, so four bumps from 1.0 bring it to 0, which
    // counts as destroyed; damage then subtracts with no floor.
    ship.bump(3.0f);
    EXPECT_EQ(ship.speed(), 0.0f);
    EXPECT_FLOAT_EQ(ship.hull, 0.75f);
    ship.bump(1.0f);
    ship.bump(1.0f);
    EXPECT_FALSE(ship.isDestroyed());
    ship.bump(1.0f);
    EXPECT_TRUE(ship.isDestroyed()) << "four bumps from a full hull";
    ship.damage(0.5f);
    EXPECT_FLOAT_EQ(ship.hull, -0.5f) << "no clamping, the gauge shows the wreck";
    EXPECT_FLOAT_EQ(ship.fuel, 1.0f) << "flying and bumping burn no fuel";
}

TEST(Ship, AimCreepsTowardThePointerAndSettles)
{
    struct Case {
        const char* name;
        float dx, dy, aspect;
        int callsToSettle;
    };
    // The target is 0.058 times dx, with x also multiplied by the aspect, so 0.5 at aspect 2 aims
    // at the same 0.058 as full right and takes the same 27 calls. Each call that does not settle
    // moves at most 0.002 per axis.
    const Case cases[] = {
        {"already there", 0.0f, 0.0f, 1.0f, 1},
        {"within the snap distance", 0.1f, -0.1f, 1.0f, 1},
        {"full right", 1.0f, 0.0f, 1.0f, 27},
        {"full down", 0.0f, -1.0f, 1.0f, 27},
        {"aspect widens x", 0.5f, 0.0f, 2.0f, 27},
        {"half way on both axes", 0.5f, 0.5f, 1.0f, 13},
    };
    for (const auto& c : cases) {
        Ship ship;
        float tx = 0.058f * c.aspect * c.dx, ty = 0.058f * c.dy;
        int calls = 0;
        bool settled = false;
        while (!settled && calls < 100) {
            float beforeX = ship.aimX, beforeY = ship.aimY;
            settled = ship.aim(c.dx, c.dy, c.aspect);
            ++calls;
            if (!settled) {
                EXPECT_LE(std::fabs(ship.aimX - beforeX), 0.002f + 1e-7f) << c.name;
                EXPECT_LE(std::fabs(ship.aimY - beforeY), 0.002f + 1e-7f) << c.name;
            }
        }
        EXPECT_EQ(calls, c.callsToSettle) << c.name;
        EXPECT_EQ(ship.aimX, tx) << c.name;
        EXPECT_EQ(ship.aimY, ty) << c.name;
        // aimAtRest is false after any call to aim, even one aimed at the centre.
        EXPECT_FALSE(ship.aimAtRest) << c.name;
        EXPECT_TRUE(ship.aim(c.dx, c.dy, c.aspect)) << c.name << ": stays settled";
    }
}

// The crosshair snaps only when strictly closer than 0.006; at exactly that
// distance it takes one more step of 0.002 first.
TEST(Ship, AimSnapsOnlyWithinItsReach)
{
    struct Case {
        float startX, startY;
        bool settlesAtOnce;
        float xAfterFirstCall;
    };
    // Starting 0.006 off, the first call only steps 0.002 to 0.004, which is under 0.006, so the
    // second call snaps. A y offset of 0.006 leaves x at 0 while y steps.
    const Case cases[] = {
        {0.0059f, 0.0f, true, 0.0f},
        {-0.0059f, 0.0059f, true, 0.0f},
        {0.006f, 0.0f, false, 0.004f},
        {-0.006f, 0.0f, false, -0.004f},
        {0.0f, 0.006f, false, 0.0f},
    };
    for (const auto& c : cases) {
        Ship ship;
        ship.aimX = c.startX;
        ship.aimY = c.startY;
        EXPECT_EQ(ship.aim(0.0f, 0.0f, 1.0f), c.settlesAtOnce) << c.startX << ", " << c.startY;
        EXPECT_NEAR(ship.aimX, c.xAfterFirstCall, 1e-7) << c.startX << ", " << c.startY;
        EXPECT_TRUE(ship.aim(0.0f, 0.0f, 1.0f)) << "the second call always gets there";
        EXPECT_EQ(ship.aimX, 0.0f);
        EXPECT_EQ(ship.aimY, 0.0f);
    }
}

TEST(Ship, AimFollowsAMovingPointerBackAndForth)
{
    Ship ship;
    // Forty calls are more than the 27 needed, so x has settled on 0.058 before the pointer jumps
    // to the other side.
    for (int i = 0; i < 40; ++i)
        ship.aim(1.0f, 0.0f, 1.0f);
    ASSERT_FLOAT_EQ(ship.aimX, 0.058f);
    EXPECT_FALSE(ship.aim(-1.0f, 0.0f, 1.0f));
    EXPECT_NEAR(ship.aimX, 0.056f, 1e-6) << "one step back toward the new target";
    ship.resetAim();
    EXPECT_TRUE(ship.aimAtRest);
    EXPECT_EQ(ship.aimX, 0.0f);
}

TEST(GaugeColour, RunsFromGreenThroughYellowToRed)
{
    struct Case {
        float value;
        bool inverted;
        float r, g;
    };
    // Red rises from 0 at 0.75 to 1 at 0.5, and green falls from 1 at 0.5 to 0 at 0.25, so 0.6
    // gives red 0.6 and 0.3 gives green 0.2. Values outside 0 to 1 clamp to the ends. Inverted
    // reads 1 - value, so 0.3 inverted acts as 0.7 and gives red 0.2.
    const Case cases[] = {
        {1.0f, false, 0.0f, 1.0f},  {0.75f, false, 0.0f, 1.0f}, {0.6f, false, 0.6f, 1.0f},
        {0.5f, false, 1.0f, 1.0f},  {0.3f, false, 1.0f, 0.2f},  {0.25f, false, 1.0f, 0.0f},
        {0.1f, false, 1.0f, 0.0f},  {-0.5f, false, 1.0f, 0.0f}, {1.5f, false, 0.0f, 1.0f},
        {0.0f, true, 0.0f, 1.0f},   {1.0f, true, 1.0f, 0.0f},   {0.3f, true, 0.2f, 1.0f},
    };
    for (const auto& c : cases) {
        GaugeColour colour = gaugeColour(c.value, c.inverted);
        EXPECT_NEAR(colour.r, c.r, 1e-6) << c.value << (c.inverted ? " inverted" : "");
        EXPECT_NEAR(colour.g, c.g, 1e-6) << c.value << (c.inverted ? " inverted" : "");
    }
}
