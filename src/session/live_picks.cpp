#include "session/live_picks.h"

#include "geometry/selection.h"
#include "platform/viewport.h"
#include "session/scene.h"
#include "ship/picker.h"

namespace {

constexpr int MAIN_VIEW_WIDTH = 600;

// One selection pass of a part of the frame at a plan point: the nearest
// name drawn there, or -1. The pick is made at the exact middle of the plan
// pixel, in the view as it is drawn there.
int pickWith(Picker& picker, Session& session, int part, int planX, int planY)
{
    const Layout& layout = currentLayout();
    double x = 0, y = 0;
    layout.toWindow(planX, planY, x, y);
    // The region is as large on the plan at every size, so aiming is no
    // harder on a large screen.
    picker.regionSize = selection::PICK_SIZE * layout.scale;
    picker.begin(x, y, layout.windowHeight);
    drawSessionScene(session, true, part);
    return picker.end() ? picker.nearestName() : -1;
}

}  // namespace

int LivePicks::pickAt(int planX, int planY)
{
    int part = FRAME_MAIN, view = MAIN_VIEW;
    if (planX > MAIN_VIEW_WIDTH) {
        if (planY <= 400) {
            part = FRAME_PANEL;
            view = PANEL_VIEW;
        } else {
            part = FRAME_RADAR;
            view = RADAR_VIEW;
        }
    }
    const ViewportRect rect = currentLayout().toWindow(ViewportIndex(view));
    Picker picker(&rect);
    return pickWith(picker, session, part, planX, planY);
}

int LivePicks::pickInMainView(int planX, int planY, Vector& touch, bool& touched)
{
    const ViewportRect rect = currentLayout().toWindow(MAIN_VIEW);
    Picker picker(&rect);
    const int id = pickWith(picker, session, FRAME_MAIN, planX, planY);
    if (id == -1)
        return id;
    double x = 0, y = 0, z = 0;
    picker.pointAt(planX / double(MAIN_VIEW_WIDTH), planY / double(LAYOUT_HEIGHT), &x, &y, &z);
    touch = Vector(float(x), float(y), float(z));
    touched = true;
    return id;
}
