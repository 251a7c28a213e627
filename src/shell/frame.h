#pragma once

// Frame composition. Parts of a frame for drawScene.
enum FramePart { FRAME_ALL = 0, FRAME_MAIN = 1, FRAME_RADAR = 2, FRAME_PANEL = 3 };

void display();
// The frame routine's step before each shown frame: the effects that run at
// the frame rate move on here, once, and never in a picking pass or a
// redraw the window asked for.
void advanceFrame();
void reshape(int width, int height);   // GLUT reshape callback: the layout follows the window
void drawScene(bool picking, int part);
void setPerspective(int index);
void setupLighting();
