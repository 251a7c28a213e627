#pragma once

// Process entry: answers --help and --version, sets up GLUT and the run-wide
// GL state, loads the pictures, registers the callbacks and runs the main
// loop. Returns the exit code.
int runQuox(int argc, char** argv);

// The set-up runQuox does for a game before its main loop; the benchmarks
// start the game this way and drive it themselves. sizeGiven: the window's
// size was set before (by -geometry or glutInitWindowSize), else it opens
// at a comfortable size for the screen.
void startQuox(int argc, char** argv, bool fullScreenStart = false, bool sizeGiven = false);

// Releases the current game's objects, if a game exists.
void teardown();

// Releases everything and ends the process with code 0 (or `status`). A
// game in the middle of being recorded leaves its --record copy.
[[noreturn]] void quit();
[[noreturn]] void quitWith(int status);
