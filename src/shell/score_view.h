#pragma once

class Bitmap;
class ScoreTable;

// The best scores on screen, in the game's bitmap text over a dark panel,
// in the main view: on the game-over screen under the picture, with the
// game just ended marked, and on a title page of their own over the first
// page dimmed. `marked` is the index of the game to mark, -1 for none.
void drawGameOverScores(const ScoreTable& table, int marked);
void drawScoresPage(const ScoreTable& table, Bitmap* backdrop);

// The game of the scores page under a plan point (the main view's pixels),
// for a table of `games` games: its index, or -1.
int scoresPageRowAt(int planX, int planY, int games);

// One line of text across the top of the main view over a dark band (the
// replay's line).
void drawTopLine(const char* text, float red, float green, float blue);
