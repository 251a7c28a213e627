#include "platform/viewport.h"

const ViewportRect viewports[3] = {
    {0, 0, 600, 600},    // main 3D view
    {600, 0, 200, 200},  // radar scope, lower right
    {600, 200, 200, 400} // status panel, upper right
};
