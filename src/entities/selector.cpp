/*
 * Animates a marker that closes in: eight cubes of 0 to 7 times the target's radius, of which only
 * the pair at previous and current is drawn. Each act fades previous in and current out, and once
 * current drops below the shell alpha both indices step one cube inward. move keeps the marker on
 * its target through the world's serial check. draw shows the pair blended and skips selection
 * passes.
 */
#include "entities/selector.h"

#include <GL/gl.h>

#include <initializer_list>

#include "entities/cube.h"
#include "entities/target_registry.h"

namespace {

constexpr int SELECTOR_ACT_PERIOD = 1;
constexpr int SELECTOR_LIFETIME = 200;
constexpr float SHELL_ALPHA = 0.25f;
constexpr float OUTER_ALPHA = 0.5f;
constexpr float FADE_IN = 0.025f;
constexpr float FADE_IN_LIMIT = 0.75f;
constexpr float FADE_OUT = 0.02f;

}  // namespace

Selector::Selector(Entity* target, const TargetRegistry* world)
    : Entity("Selector", 0.0f),
      world(world),
      target(target),
      targetSerial(target ? target->serial : 0),
      current(CUBE_COUNT - 1),
      previous(CUBE_COUNT - 2)
{
    const float unit = target ? target->radius() : 0.0f;
    for (int i = 0; i < CUBE_COUNT; ++i) {
        cubes[i] = new Cube(unit * float(i));
        alpha[i] = SHELL_ALPHA;
    }
    alpha[CUBE_COUNT - 1] = OUTER_ALPHA;
    if (target) {
        actPeriod = SELECTOR_ACT_PERIOD;
        lifetime = SELECTOR_LIFETIME;
    }
}

Selector::~Selector()
{
    for (Cube* cube : cubes)
        delete cube;
}

void Selector::act()
{
    if (previous != -1) {
        alpha[previous] += FADE_IN;
        if (alpha[previous] > FADE_IN_LIMIT)
            alpha[previous] = FADE_IN_LIMIT;
    }
    if (current != -1) {
        alpha[current] -= FADE_OUT;
        if (alpha[current] < SHELL_ALPHA) {
            // Example: cube 7 starts at 0.5 and falls below 0.25 after about 13 acts (0.5 - 13 *
            // 0.02 = 0.24), so current becomes 6 and previous 5; the indices stop at -1, which
            // draw skips.
            if (previous > -1)
                --previous;
            --current;
        }
    }
}

// Rides on the target while the world still holds it. Once it is gone the
// marker has nothing left to show: it stays put and ends with this update.
void Selector::move()
{
    if (!target)
        return;
    if (!world || !world->holds(target, targetSerial)) {
        target = nullptr;
        lifetime = 0;
        return;
    }
    position_ = target->position();
}

void Selector::draw(bool picking, bool)
{
    if (picking)
        return;
    glEnable(GL_BLEND);
    for (int index : {previous, current}) {
        if (index <= -1)
            continue;
        cubes[index]->colour.set(1.0f, 1.0f, 1.0f, alpha[index]);
        cubes[index]->draw();
    }
    glDisable(GL_BLEND);
}
