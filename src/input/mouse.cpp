#include "input/mouse.h"

#include "platform/viewport.h"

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
    result.turn.a = (lastX - result.planX) * TURN_STEPS;
    result.turn.b = (lastY - result.planY) * TURN_STEPS;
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

void PointerSteering::recentre(const Layout& layout, int& windowX, int& windowY)
{
    lastX = lastY = CENTRE;
    layout.toWindow(CENTRE, CENTRE, windowX, windowY);
}
