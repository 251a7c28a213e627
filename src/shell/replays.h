#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/command.h"

struct ScoreEntry;

// Every game is recorded as it is played, and a recorded game can be played
// again through the same door: the seed builds the same universe, and each
// tick runs on the commands and the aim it ran on, after the frames that
// were shown before it, with the outcome of every pick it made (a pick
// reads the frame buffer, which a replay does not trust) and the launchers'
// clock as it stood. Checksums of the world at regular ticks prove the
// replay is the game; the first one that differs stops it.

// The launchers' clock of the running game (World::clock): the time its
// current tick began, recorded or replayed, so that a tick is one moment.
std::uint32_t gameClock();

// Recording (the player's own games).
void setRecordCopy(const std::string& path);   // --record FILE
void startRecording(unsigned seed, int variant);
// Before runTick: the clock; and, given the tick's input, what the world
// was before a quit among its commands leaves the tick half run.
void beginLiveTick(const TickCommands* input = nullptr);
void endLiveTick(const TickCommands& input);     // after it: the record; at game over, the files
void noteFrameShown();                           // one advanceFrame of the live game
// The game went into the best scores (entry) or not (null): its replay is
// kept under the table's folder when it did.
void gameKept(const ScoreEntry* entry);
// The program ends in the middle of a game: the --record copy is written.
void recordingInterrupted();

// A pick's outcome: in play it is recorded and returned; in a replay the
// recorded outcome is returned instead of `picked`.
int pickOutcome(int picked);

// Playback.
enum class ReplayMode { WATCH, ATTRACT, VERIFY };
bool replaying();
bool attractShowing();
bool verifying();   // a --verify playback: no window, no pointer, nothing drawn
// --replay FILE: reads it before any window opens; one line and false when
// it cannot be played. Then it is watched, or with --verify played through
// unseen: the exit status, 0 when it matched its recording, 1 when not
// (quit_status).
bool loadReplayFile(const std::string& path);
void watchLoadedReplay();
// maxTicks stops it early (a fuzz target plays a few), matched so far.
int verifyLoadedReplay(std::size_t maxTicks = SIZE_MAX);
// Watches the replay of the table's game at `index`, from the scores page.
bool watchTableEntry(int index);
// The shell's hooks while a replay plays.
void replayIdle();
void replayKey(unsigned char key);
void replayCommand(const Command& command);   // a pad's: pause, thrust fast forwards, quit leaves
void drawReplayLine();                 // the line at the top of the main view
// On the title pages: counts the idle time and starts the attract replay.
void titleIdle();
void titleActivity();                  // a key or click on the title pages

// The replay kept for a game of the table (ScoreFile::pruneReplays removes
// those whose games left it).
std::string keptReplayPath(const ScoreEntry& entry);
