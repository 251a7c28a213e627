#pragma once

// The game's window. It opens at a comfortable size for the screen, can be
// resized and maximised, and goes full screen at the desktop's own
// resolution: the monitor's mode is never changed, so leaving the game
// (however it ends) leaves the desktop as it was.

// The layout's 4:3 shape at the largest size that fits in four fifths of
// the screen, and never below 800 x 600.
void comfortableWindowSize(int screenWidth, int screenHeight, int& width, int& height);

// Creates the window titled "Quox": at the comfortable size, or at the size
// -geometry gave (sizeGiven: glutInit has taken it already); then full
// screen when asked for. glutInit must have run.
void openWindow(bool fullScreen, bool sizeGiven);

// Between the window and the full screen, and back to the window as it was.
void toggleFullScreen();
bool isFullScreen();

// The pointer is hidden in full screen while a game is played (the mouse
// steers there, and the arrow would only be in the way) and shown otherwise.
void updatePointer(bool playing);
