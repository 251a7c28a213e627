/*
 * Gives the shell's shared state its storage and starting values: the picture files, the tick
 * timing, and the game's objects, whose pointers stay null until a game or the run creates them.
 */
#include "shell/globals.h"

const char* const instructionFiles[INSTRUCTION_PAGE_COUNT] = {
    "instrux/title.ppm", "instrux/aliens.ppm", "instrux/radar.ppm",
    "instrux/fuel.ppm", "instrux/credits.ppm",
};
const char* const gameOverFile = "ppm/gameover.ppm";

const bool fullScreen = QUOX_FULLSCREEN;
// The milliseconds between ticks; changeDelay steps it and never lets it fall below 0.
int gameDelay = 25;
std::uint32_t nextTick = 0;
FrameSchedule frameSchedule;

Bitmap* instructionPages[INSTRUCTION_PAGE_COUNT] = {};
Bitmap* gameOverPicture = nullptr;
MessageLine* messageLine = nullptr;
MouseState* mouse = nullptr;
Ship* ship = nullptr;
World* world = nullptr;
Radar* radar = nullptr;

ScoreFile* bestScores = nullptr;
int newScorePlace = -1;
int gameVariant = 0;

int weapon = 0;
bool gameRunning = false;
bool gameOver = false;
bool helpShown = false;
int helpPage = 0;
bool paused = false;
bool tractorOn = false;
Entity* tractorEntity = nullptr;
std::uint64_t tractorSerial = 0;
Vector tractorPoint(0.0f, 0.0f, 0.0f);
char messageBuffer[64] = "";
