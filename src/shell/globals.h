#pragma once
#include <cstdint>

#include "geometry/vector.h"
#include "platform/viewport.h"
#include "shell/pacing.h"

class Bitmap;
class MessageLine;
class MouseState;
class Radar;
class Ship;
class World;

// The shell's state: the timing, the pictures that live for the whole run
// and the objects of the current game. The screen layout it draws in lives
// below, in platform/viewport.h, for the ship's instruments to use too.

enum Weapon { PARTICLE_BEAM = 1, PHOTON_TORPEDO = 2, TRACTOR_BEAM = 3 };

constexpr int INSTRUCTION_PAGE_COUNT = 5;
extern const char* const instructionFiles[INSTRUCTION_PAGE_COUNT];
extern const char* const gameOverFile;

extern const bool fullScreen;   // the build's default start: full screen, else a window
extern int gameDelay;
extern std::uint32_t nextTick;
extern FrameSchedule frameSchedule;
extern int lastMouseX, lastMouseY;

extern Bitmap* instructionPages[INSTRUCTION_PAGE_COUNT];
extern Bitmap* gameOverPicture;
extern MessageLine* messageLine;
extern MouseState* mouse;
extern Ship* ship;
extern World* world;
extern Radar* radar;

extern int weapon;
extern bool gameRunning;
extern bool gameOver;
extern bool helpShown;
extern int helpPage;
extern bool paused;
extern bool tractorOn;
extern int tractorTargetId;
extern Vector tractorPoint;
extern char messageBuffer[64];
