#include "input/mouse.h"

#include "platform/viewport.h"

#include <cmath>

namespace {

// The band the pointer may roam in before it is warped back, plan pixels.
constexpr int LEFT_LIMIT = 75, RIGHT_LIMIT = 525;
constexpr int TOP_LIMIT = 100, BOTTOM_LIMIT = 500;

std::int32_t turnSteps(int pixels, float sensitivity)
{
    return std::int32_t(std::lround(double(pixels) * TURN_STEPS * double(sensitivity)));
}

} // namespace

PointerSteering::Move PointerSteering::move(int windowX, int windowY, const Layout& layout, bool captured)
{
    Move result;
    // Off the plan too: steering follows the pointer's moves, not its place.
    layout.toPlan(windowX, windowY, result.planX, result.planY);
    result.turn.type = CommandType::TURN;
    if (!lost) {
        result.turn.a = turnSteps(lastX - windowX, sensitivity);
        result.turn.b = turnSteps(invertPitch ? windowY - lastY : lastY - windowY, sensitivity);
    }
    lost = false;
    lastX = windowX;
    lastY = windowY;
    if (!captured)
        return result;

    // Both limits crossed in one event warp once, with both coordinates.
    int centreX = 0, centreY = 0;
    layout.toWindow(CENTRE, CENTRE, centreX, centreY);
    if (result.planX <= LEFT_LIMIT || result.planX >= RIGHT_LIMIT) {
        lastX = centreX;
        result.warp = true;
    }
    if (result.planY <= TOP_LIMIT || result.planY >= BOTTOM_LIMIT) {
        lastY = centreY;
        result.warp = true;
    }
    result.warpX = lastX;
    result.warpY = lastY;
    return result;
}

void PointerSteering::recentre(const Layout& layout, int& windowX, int& windowY)
{
    layout.toWindow(CENTRE, CENTRE, windowX, windowY);
    lastX = windowX;
    lastY = windowY;
    lost = false;
}
