#pragma once

// Game flow and input: the GLUT idle, keyboard and mouse callbacks, the start
// of a new game and the release of the current one.
void idle();
void keyboard(unsigned char key, int x, int y);
void specialKey(int key, int x, int y);   // F11: full screen / window, in every state
void mouseButton(int button, int state, int x, int y);
void mouseMotion(int x, int y);

void newGame(int variant);   // 0: Earth system, 1: Jupiter system
void releaseGame();          // deletes the current game's objects, each once

// The title page after `page`: the instruction pages in turn, round to the
// first, with the best scores' page after the first when there are scores.
int nextTitlePage(int page, bool scoresToShow);

// Button actions, served once per tick while a button is held.
void fireParticleBeam();
int pickAtPointer();        // name under the pointer (an entity id in the main view), or -1
void acquireTarget();
void useWeaponOnPick();
void releaseTractor();
