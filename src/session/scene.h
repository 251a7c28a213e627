#pragma once

#include "platform/viewport.h"

class Session;

// Drawing a session's views: the main view (the ship's camera, the light,
// the tractor beam, the world, the message line, the crosshair), the radar
// and the status panel, each in its viewport through the window's layout
// (platform/viewport.h). It needs a GL context and nothing else: a window's
// frame, a selection pass and an offscreen video draw it alike.

// Parts of a frame.
enum FramePart { FRAME_ALL = 0, FRAME_MAIN = 1, FRAME_RADAR = 2, FRAME_PANEL = 3 };

// The session's views, or in a selection pass (picking) one part of them
// with only what can be picked, named. Leaves the main view's viewport
// selected and the scissor test off, for what is drawn over it.
void drawSessionScene(Session& session, bool picking, int part);

// Selects viewport `index` of the layout, in the window's pixels, held to
// its own rectangle by the scissor test.
void useViewport(int index);
void setPerspective(int index);
void setupLighting();
