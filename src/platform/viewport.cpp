#include "platform/viewport.h"

#include <algorithm>
#include <cmath>

const ViewportRect viewports[3] = {
    {0, 0, 600, 600},    // main 3D view
    {600, 0, 200, 200},  // radar scope, lower right
    {600, 200, 200, 400} // status panel, upper right
};

namespace {
Layout current;
}

Layout Layout::fit(int windowWidth, int windowHeight)
{
    Layout l;
    l.windowWidth = std::max(windowWidth, 1);
    l.windowHeight = std::max(windowHeight, 1);
    l.scale = std::min(float(l.windowWidth) / LAYOUT_WIDTH, float(l.windowHeight) / LAYOUT_HEIGHT);
    // The side that decides the scale is filled exactly; the other is
    // rounded, and never past the window.
    l.width = std::min(l.windowWidth, int(std::lround(LAYOUT_WIDTH * l.scale)));
    l.height = std::min(l.windowHeight, int(std::lround(LAYOUT_HEIGHT * l.scale)));
    l.width = std::max(l.width, 1);
    l.height = std::max(l.height, 1);
    l.offsetX = (l.windowWidth - l.width) / 2;
    l.offsetY = (l.windowHeight - l.height) / 2;
    return l;
}

ViewportRect Layout::toWindow(const ViewportRect& plan) const
{
    auto edgeX = [this](int x) { return offsetX + int(std::lround(x * double(width) / LAYOUT_WIDTH)); };
    auto edgeY = [this](int y) { return offsetY + int(std::lround(y * double(height) / LAYOUT_HEIGHT)); };
    int left = edgeX(plan.x), bottom = edgeY(plan.y);
    return {left, bottom, edgeX(plan.x + plan.width) - left, edgeY(plan.y + plan.height) - bottom};
}

bool Layout::toPlan(int windowX, int windowY, int& planX, int& planY) const
{
    const int top = windowHeight - offsetY - height;   // the plan's top row, from the window's top
    // Pixel centres: a window pixel belongs to the plan pixel its middle is in.
    planX = int(std::floor((windowX + 0.5 - offsetX) * LAYOUT_WIDTH / width));
    planY = int(std::floor((windowY + 0.5 - top) * LAYOUT_HEIGHT / height));
    return planX >= 0 && planX < LAYOUT_WIDTH && planY >= 0 && planY < LAYOUT_HEIGHT;
}

void Layout::toWindow(int planX, int planY, int& windowX, int& windowY) const
{
    const int top = windowHeight - offsetY - height;
    windowX = offsetX + int(std::floor((planX + 0.5) * width / LAYOUT_WIDTH));
    windowY = top + int(std::floor((planY + 0.5) * height / LAYOUT_HEIGHT));
}

void Layout::toWindow(int planX, int planY, double& windowX, double& windowY) const
{
    const int top = windowHeight - offsetY - height;
    windowX = offsetX + (planX + 0.5) * width / LAYOUT_WIDTH;
    windowY = top + (planY + 0.5) * height / LAYOUT_HEIGHT;
}

const Layout& currentLayout() { return current; }

void setWindowSize(int width, int height) { current = Layout::fit(width, height); }

float scaledLineWidth(float planWidth) { return std::max(1.0f, planWidth * current.scale); }
