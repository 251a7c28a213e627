#pragma once
#include "input/command.h"

// The keyboard's bindings. Every ASCII key gives exactly one command (a key
// with no binding of its own turns a page), so the keys behave as they
// always have on the title pages, the help pages and in play.
Command keyCommand(unsigned char key);

// GLUT's special keys: F11 switches full screen; false for the others,
// which do nothing anywhere.
bool specialKeyCommand(int key, Command& command);
