#pragma once

// Process entry: answers --help and --version, sets up GLUT and the run-wide
// GL state, loads the pictures, registers the callbacks and runs the main
// loop. Returns the exit code.
int runQuox(int argc, char** argv);

// The set-up runQuox does for a game before its main loop; the benchmarks
// start the game this way and drive it themselves.
void startQuox(int argc, char** argv);

// Releases the current game's objects, if a game exists.
void teardown();

// Releases everything and ends the process with code 0.
[[noreturn]] void quit();
