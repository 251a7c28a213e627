#include "input/mouse.h"

#include "platform/viewport.h"

#include <cmath>

namespace {

// The band the pointer may roam in before it is warped back, plan pixels.
constexpr int LEFT_LIMIT = 75, RIGHT_LIMIT = 525;
constexpr int TOP_LIMIT = 100, BOTTOM_LIMIT = 500;

} // namespace

PointerSteering::Move PointerSteering::move(int windowX, int windowY, const Layout& layout)
{
    Move result;
    // Off the plan too: steering follows the pointer's moves, not its place.
    layout.toPlan(windowX, windowY, result.planX, result.planY);
    result.turn.type = CommandType::TURN;
    // Rounded to the turn's steps, so that a sum of turns stays exact.
    const float steps = float(TURN_STEPS) * sensitivity;
    result.turn.a = std::int32_t(std::lround(float(lastX - result.planX) * steps));
    result.turn.b = std::int32_t(std::lround(float(lastY - result.planY) * steps * (invertVertical ? -1.0f : 1.0f)));
    lastX = result.planX;
    lastY = result.planY;

    int centreX = 0, centreY = 0;
    layout.toWindow(CENTRE, CENTRE, centreX, centreY);
    result.warpX = windowX;
    result.warpY = windowY;
    if (lastX <= LEFT_LIMIT || lastX >= RIGHT_LIMIT) {
        lastX = CENTRE;
        result.warp = true;
        result.warpX = centreX;
    }
    if (lastY <= TOP_LIMIT || lastY >= BOTTOM_LIMIT) {
        lastY = CENTRE;
        result.warp = true;
        result.warpY = centreY;
    }
    return result;
}

void PointerSteering::follow(int windowX, int windowY, const Layout& layout)
{
    layout.toPlan(windowX, windowY, lastX, lastY);
}

void PointerSteering::recentre(const Layout& layout, int& windowX, int& windowY)
{
    lastX = lastY = CENTRE;
    layout.toWindow(CENTRE, CENTRE, windowX, windowY);
}
