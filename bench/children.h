#pragma once
#include <string>

// Measurements that need a process of their own: a game starting up, the
// first game of a run (prototypes and voxel maps are made once per run),
// memory over a run of games. The benchmark starts itself again with
// --child KIND; the child does its part and writes its figures to a file.

// Runs a child if the arguments ask for one: true when this process was one
// (its work is done and main should return `exitCode`).
bool runChildIfAsked(int argc, char** argv, int& exitCode);

// Milliseconds from starting the process to its first frame finished on
// screen: the game's title page, or a bare GLUT window that only clears.
double startUpMs(bool bareWindow);

// Milliseconds from the 'e' key on the title page to the first frame of the
// game, in a fresh process whose working folder is `folder` (pictures are
// linked in; the .voxels caches are whatever the folder holds).
double firstGameMs(const std::string& folder);

// A scratch working folder with the pictures linked in and no caches;
// removed by removeFolder.
std::string scratchFolder();
void removeCaches(const std::string& folder);
void removeFolder(const std::string& folder);

// Resident memory over a run of games, in MB: at the title page, in the
// first game, after `games` games, each played for a second of ticks and
// frames.
struct MemoryRun {
    double titleMb = 0;
    double firstGameMb = 0;
    double lastGameMb = 0;
    double heapFirstMb = 0;   // allocated and not freed, the main arena
    double heapLastMb = 0;
};
MemoryRun memoryOverGames(int games);
