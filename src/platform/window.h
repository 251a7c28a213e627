#pragma once

// Opens the drawing surface: GLUT game mode 1024x768 when asked for and
// possible, otherwise (or when entering it fails) an 800 x 600 window titled
// "Quox". Returns true when game mode is active. glutInit must have run.
bool openDrawingSurface(bool fullScreen);

// Leaves game mode if it was entered.
void closeDrawingSurface();
