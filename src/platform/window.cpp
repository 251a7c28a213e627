#include "platform/window.h"

#include "platform/viewport.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <vector>

namespace {
int shownCursor = -1;   // as glutSetCursor last had it; -1 before the first

// The monitor under the pointer, asked of the X server on a connection of
// our own (freeglut keeps its own to itself); false without XRandR 1.5 or
// any monitor, when the whole screen stands in.
bool monitorUnderPointer(MonitorRect& chosen)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool found = false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        const Window root = DefaultRootWindow(display);
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
        Window rootReturn = 0, child = 0;
        int pointerX = -1, pointerY = -1, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, root, &rootReturn, &child, &pointerX, &pointerY, &windowX, &windowY, &mask))
            pointerX = pointerY = -1;
        if (monitors && count > 0) {
            std::vector<MonitorRect> rects(static_cast<std::size_t>(count));
            // The primary first, as the fallback when the pointer is on none.
            std::stable_partition(monitors, monitors + count, [](const XRRMonitorInfo& m) { return m.primary; });
            for (int i = 0; i < count; ++i)
                rects[static_cast<std::size_t>(i)] = {monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
            found = chooseMonitor(rects.data(), count, pointerX, pointerY, chosen);
        }
        if (monitors)
            XRRFreeMonitors(monitors);
    }
    XCloseDisplay(display);
    return found;
}
}  // namespace

void comfortableWindowSize(int screenWidth, int screenHeight, int& width, int& height)
{
    if (screenWidth <= 0 || screenHeight <= 0) {
        width = LAYOUT_WIDTH;
        height = LAYOUT_HEIGHT;
        return;
    }
    // In steps of the shape's 4 x 3 pixels, so the window is 4:3 exactly.
    // No floor at the plan's size: on a small monitor (1024 x 600) the
    // window must still fit, and the layout scales down.
    const int steps = std::max(1, std::min(screenWidth * 4 / 5 / 4, screenHeight * 4 / 5 / 3));
    width = steps * 4;
    height = steps * 3;
}

bool chooseMonitor(const MonitorRect* monitors, int count, int pointerX, int pointerY, MonitorRect& chosen)
{
    for (int i = 0; i < count; ++i) {
        const MonitorRect& m = monitors[i];
        if (pointerX >= m.x && pointerX < m.x + m.width && pointerY >= m.y && pointerY < m.y + m.height) {
            chosen = m;
            return true;
        }
    }
    if (count <= 0)
        return false;
    chosen = monitors[0];
    return true;
}

void openWindow(bool fullScreen, bool sizeGiven)
{
    if (!sizeGiven) {
        const int screenWidth = glutGet(GLUT_SCREEN_WIDTH), screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
        MonitorRect monitor;
        if (!monitorUnderPointer(monitor))
            monitor = {0, 0, screenWidth, screenHeight};
        int width = 0, height = 0;
        comfortableWindowSize(monitor.width, monitor.height, width, height);
        glutInitWindowSize(width, height);
        // One of several monitors: in its middle, so the window opens on the
        // monitor it was sized for, wherever the window manager would have
        // put it. Alone on the screen, the window manager places it.
        if (monitor.x != 0 || monitor.y != 0 || monitor.width != screenWidth || monitor.height != screenHeight)
            glutInitWindowPosition(monitor.x + std::max(0, (monitor.width - width) / 2),
                                   monitor.y + std::max(0, (monitor.height - height) / 2));
    }
    glutCreateWindow("Quox");
    if (fullScreen)
        glutFullScreen();
}

void toggleFullScreen()
{
    // freeglut asks the window manager for a full-screen window, or without
    // one covers the screen itself; leaving restores the window's place and
    // size. The reshape callback follows either way.
    if (glutGet(GLUT_FULL_SCREEN))
        glutLeaveFullScreen();
    else
        glutFullScreen();
}

bool isFullScreen()
{
    return glutGet(GLUT_FULL_SCREEN) != 0;
}

void updatePointer(bool playing)
{
    int cursor = glutGet(GLUT_FULL_SCREEN) && playing ? GLUT_CURSOR_NONE : GLUT_CURSOR_INHERIT;
    if (cursor == shownCursor)
        return;
    glutSetCursor(cursor);
    shownCursor = cursor;
}
