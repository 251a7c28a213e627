#pragma once
#include "input/command.h"
#include "input/gamepad.h"
#include "input/mouse.h"

// Game flow and input: the GLUT idle, keyboard and mouse callbacks, the start
// of a new game and the release of the current one.
void idle();
// The GLUT handlers only translate device events into commands
// (input/keyboard, input/mouse) and hand them to queueCommand.
void keyboard(unsigned char key, int x, int y);
void specialKey(int key, int x, int y);   // F11: full screen / window, in every state
void mouseButton(int button, int state, int x, int y);
void mouseMotion(int x, int y);
void pointerEntry(int state);   // the pointer left (GLUT_LEFT) or entered the window

// The door every command goes through. Full screen is served at once in
// every state, the title pages' and game over's commands too (no tick runs
// there); a running game's wait for the next tick.
void queueCommand(const Command& command);

// One game tick on the given input: prints "tick", serves the commands in
// order, then the ship, the aim and the world. The idle loop feeds it the
// commands queued since the last tick and the pointer's aim.
void runTick(const TickCommands& input);
// Whether the pointer is kept in the main view: in play, and in full screen
// while paused or on the help pages too. In a window it is free to leave
// while paused, on the help pages and at game over. Each tick takes it up;
// play captures a free pointer again at the centre.
bool pointerCaptured();
// The mouse's translator, for its sensitivity and inverted pitch.
PointerSteering& pointerSteering();

// The pads: opened by the game proper (a test may open them too); polled
// from the idle loop. "gamepad: <name>" is printed for a pad plugged in, and
// a pad pulled out of a running game pauses it, with a line.
Gamepads& gamepads();
bool openGamepads();
void pollGamepads();
// The left stick's dead zone, a share of a full deflection (0 to 0.95).
void setGamepadDeadZone(float share);

// What the mouse's buttons and pointer aim at now.
Aim pointerAim();
// The input the last tick ran on: what to write down to play it again.
const TickCommands& lastTickInput();

void newGame(int variant);   // 0: Earth system, 1: Jupiter system; a fresh or the chosen seed, recorded
// The game of a seed, neither printed nor recorded: newGame's and a replay's.
void setUpGame(int variant, unsigned seed);
void releaseGame();          // deletes the current game's objects, each once

// The title page after `page`: the instruction pages in turn, round to the
// first, with the best scores' page after the first when there are scores.
int nextTitlePage(int page, bool scoresToShow);

// Button actions, served once per tick while a button is held, at a plan
// point (the 800 x 600 layout, y from the top); without one, at the pointer.
void fireParticleBeam();
int pickAt(int planX, int planY);   // name there (an entity id in the main view), or -1
int pickAtPointer();
void acquireTarget(int planX, int planY);
void acquireTarget();
void useWeaponOnPick(int planX, int planY);
void useWeaponOnPick();
void releaseTractor();
