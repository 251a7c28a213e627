#include "entities/spam_bot.h"

#include <GL/gl.h>

#include <cmath>

#include "entities/alien_world.h"

namespace {

constexpr float BOT_RADIUS = 1.5f;
constexpr int BOT_POINTS = 10000;
constexpr float STEP = 0.4f;           // per axis and tick
constexpr float ARRIVED = 0.5f;        // per axis
constexpr int HOVER_TICKS = 500;
constexpr float HOVER_JITTER = 0.025f;

}  // namespace

SpamBot::SpamBot(AlienWorld* world, unsigned int texture, float hitPoints)
    : Entity("SpamBot", hitPoints),
      world(world),
      texture(texture),
      destination(3),
      hoverCountdown(0),
      mode(TRAVELLING)
{
    radius_ = BOT_RADIUS;
    points = BOT_POINTS;
    if (world)
        destination = world->randomPosition();
}

SpamBot::~SpamBot() = default;

void SpamBot::onHit()
{
    if (world)
        destination = world->randomPosition();
    mode = TRAVELLING;
}

void SpamBot::drawShape() {}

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

void SpamBot::draw(bool, bool)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
