#pragma once

// The game's window. It opens at a comfortable size for the monitor it
// opens on, can be resized and maximised, and goes full screen at the
// desktop's own resolution: the monitor's mode is never changed, so leaving
// the game (however it ends) leaves the desktop as it was.

// A monitor's place and size on the X screen, in pixels.
struct MonitorRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The layout's 4:3 shape at the largest size that fits in four fifths of
// the monitor; the plan's own 800 x 600 when the monitor's size is unknown.
void comfortableWindowSize(int screenWidth, int screenHeight, int& width, int& height);

// The monitor the window opens on: the one under the pointer, else the
// first listed (XRandR lists the primary first). False when there is none.
bool chooseMonitor(const MonitorRect* monitors, int count, int pointerX, int pointerY, MonitorRect& chosen);

// Creates the window titled "Quox": at the comfortable size for the monitor
// under the pointer (the whole X screen without XRandR), in that monitor's
// middle when the screen has several; or at the size -geometry gave
// (sizeGiven: glutInit has taken it already); then full screen when asked
// for. glutInit must have run.
void openWindow(bool fullScreen, bool sizeGiven);

// Between the window and the full screen, and back to the window as it was.
// Which of the two the window is in is freeglut's to say (GLUT_FULL_SCREEN),
// so one press always asks for the other.
void toggleFullScreen();
bool isFullScreen();

// The pointer is hidden in full screen while a game is played (the mouse
// steers there, and the arrow would only be in the way) and shown otherwise.
void updatePointer(bool playing);
