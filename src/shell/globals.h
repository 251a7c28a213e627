#pragma once
#include <cstdint>

#include "geometry/vector.h"
#include "input/command.h"
#include "platform/viewport.h"
#include "shell/pacing.h"

class Bitmap;
class Entity;
class MessageLine;
class MouseState;
class Radar;
class ScoreFile;
class Ship;
class World;

// The shell's state: the timing, the pictures that live for the whole run
// and the objects of the current game. The screen layout it draws in lives
// below, in platform/viewport.h, for the ship's instruments to use too.


constexpr int INSTRUCTION_PAGE_COUNT = 5;
// helpPage of the best scores' own title page, shown after the first page
// once the table holds a game.
constexpr int SCORES_PAGE = -1;
extern const char* const instructionFiles[INSTRUCTION_PAGE_COUNT];
extern const char* const gameOverFile;
// The sizes the pictures are drawn at in the plan (the files are made
// larger, to stay sharp on large screens).
constexpr int instructionPagePlanSize = 540;
constexpr int gameOverPlanWidth = 420;
constexpr int gameOverPlanHeight = 300;

extern const bool fullScreen;   // the build's default start: full screen, else a window
extern int gameDelay;
extern std::uint32_t nextTick;
extern FrameSchedule frameSchedule;

extern Bitmap* instructionPages[INSTRUCTION_PAGE_COUNT];
extern Bitmap* gameOverPicture;
extern MessageLine* messageLine;
extern MouseState* mouse;
extern Ship* ship;
extern World* world;
extern Radar* radar;

// The best scores, kept by the game proper only: tests and benchmarks that
// play games leave it null and write no table.
extern ScoreFile* bestScores;
extern int newScorePlace;    // the place the last game took in the table, -1 for none
extern int gameVariant;      // 0 Earth, 1 Jupiter

extern int weapon;
extern bool gameRunning;
extern bool gameOver;
extern bool helpShown;
extern int helpPage;
extern bool paused;
extern bool tractorOn;
// What the tractor beam holds: the entity and its serial, since an id or an
// address alone could come to name a newcomer once the held thing is gone.
extern Entity* tractorEntity;
extern std::uint64_t tractorSerial;
extern Vector tractorPoint;
extern char messageBuffer[64];
