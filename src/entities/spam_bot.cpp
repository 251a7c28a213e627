#include "entities/spam_bot.h"

#include <GL/gl.h>

#include <cmath>

#include "entities/alien_world.h"
#include "entities/box.h"
#include "entities/explosion.h"

namespace {

constexpr float BOT_RADIUS = 1.5f;
constexpr int BOT_POINTS = 10000;
constexpr float STEP = 0.4f;           // per axis and tick
constexpr float ARRIVED = 0.5f;        // per axis
constexpr int HOVER_TICKS = 500;
constexpr float HOVER_JITTER = 0.025f;

}  // namespace

// The body is a box in the bot's own picture, red on the sides; the bot
// bursts into the box's debris.
SpamBot::SpamBot(AlienWorld* world, unsigned int texture, float hitPoints)
    : Entity("SpamBot", hitPoints),
      world(world),
      texture(texture),
      destination(3),
      body(std::make_unique<Box>("SpamBot", Vector(1.25f, 1.0f, 0.8f), Vector(0.8f, 0.0f, 0.0f),
                                 Vector(0.4f, 0.0f, 0.0f), texture, hitPoints)),
      hoverCountdown(0),
      mode(TRAVELLING)
{
    radius_ = BOT_RADIUS;
    points = BOT_POINTS;
    voxelMap = body->voxelMap;
    if (world)
        destination = world->randomPosition();
}

SpamBot::~SpamBot() = default;

// A hit sends it off to a new place, forgetting its hover.
void SpamBot::onHit()
{
    if (world)
        destination = world->randomPosition();
    mode = TRAVELLING;
}

void SpamBot::drawShape() { body->drawShape(); }

// Every axis steps on its own until it is within reach, so the bot flies
// along diagonals of the axis grid and ends on a straight line.
void SpamBot::move()
{
    if (exploding || !world)
        return;
    if (mode == TRAVELLING) {
        bool moved = false;
        for (int a = 0; a < 3; ++a) {
            const float gap = position_[a] - destination[a];
            if (std::fabs(gap) >= ARRIVED) {
                position_[a] += gap > 0.0f ? -STEP : STEP;
                moved = true;
            }
        }
        if (!moved) {
            hoverCountdown = HOVER_TICKS;
            mode = HOVERING;
        }
        return;
    }
    if (--hoverCountdown > 0) {
        position_ += Vector("RANDOM", HOVER_JITTER);
        return;
    }
    world->dropSpam(position_);
    destination = world->randomPosition();
    mode = TRAVELLING;
}

// The body is drawn straight, not through its render, so it sits at the
// bot's own origin.
void SpamBot::draw(bool picking, bool detailed)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (!exploding)
        body->draw(picking, detailed);
    else if (explosion)
        explosion->draw();
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
