#include "shell/score_view.h"

#include "images/bitmap.h"
#include "files/scores.h"
#include "shell/page_drawing.h"

#include <string>

namespace {

// Where the columns are, in main-view pixels from the left of the table.
constexpr int RANK_RIGHT = 40, SCORE_RIGHT = 170, SYSTEM_LEFT = 190, PLAYED_LEFT = 280, REPLAY_LEFT = 440,
              NEW_LEFT = 505;
// The scores page's table: its left edge, the heading's baseline and the rows'.
constexpr int PAGE_LEFT = 65, PAGE_HEADING = 120, PAGE_SPACING = 30;

// The heading row at baseline y, then a row every `spacing` pixels. A table
// with a title above it heads its score column as such.
void drawTable(const ScoreTable& table, int marked, int left, int y, int spacing, bool titled)
{
    if (titled)
        pageText("score", left + SCORE_RIGHT, y, HEADING, true);
    else
        pageText("Best scores", left + 5, y, HEADING);
    pageText("system", left + SYSTEM_LEFT, y, HEADING);
    pageText("played", left + PLAYED_LEFT, y, HEADING);
    const std::vector<ScoreEntry>& games = table.entries();
    if (games.empty())
        pageText("no games yet", left + SYSTEM_LEFT, y + spacing, NOTE);
    for (std::size_t i = 0; i < games.size(); ++i) {
        const ScoreEntry& game = games[i];
        const int row = y + int(i + 1) * spacing;
        const Colour colour = int(i) == marked ? CHOSEN : PLAIN;
        pageText(std::to_string(i + 1) + ".", left + RANK_RIGHT, row, colour, true);
        pageText(std::to_string(game.score), left + SCORE_RIGHT, row, colour, true);
        pageText(systemName(game.system), left + SYSTEM_LEFT, row, colour);
        pageText(timeText(game.when, "%Y-%m-%d %H:%M", true), left + PLAYED_LEFT, row, colour);
        if (game.replay)
            pageText("replay", left + REPLAY_LEFT, row, NOTE);
        if (int(i) == marked)
            pageText("new", left + NEW_LEFT, row, CHOSEN);
    }
}

}  // namespace

void drawGameOverScores(const ScoreTable& table, int marked)
{
    // Between the game-over picture (the top half) and the play-again line.
    beginPagePixels();
    shadePanel(0, 302, 600, 494, 0.6f);
    drawTable(table, marked, 20, 320, 17, false);
    endPagePixels();
}

void drawTopLine(const char* line, float red, float green, float blue)
{
    beginPagePixels();
    shadePanel(0, 0, 600, 26, 0.6f);
    pageText(line, 10, 19, Colour{red, green, blue});
    endPagePixels();
}

int scoresPageRowAt(int planX, int planY, int games)
{
    if (planX < PAGE_LEFT || planX >= 600)
        return -1;
    for (int i = 0; i < games; ++i) {
        const int baseline = PAGE_HEADING + (i + 1) * PAGE_SPACING;
        if (planY >= baseline - PAGE_SPACING + 9 && planY < baseline + 9)
            return i;
    }
    return -1;
}

void drawScoresPage(const ScoreTable& table, Bitmap* backdrop)
{
    // The title page, dimmed, keeps the look of the pages around this one.
    if (backdrop)
        backdrop->drawAt(-1, -1);
    beginPagePixels();
    shadePanel(59, 1, 600, 541, 0.88f);
    pageTextCentred("B E S T   S C O R E S", 329, 65, HEADING);
    drawTable(table, -1, PAGE_LEFT, PAGE_HEADING, PAGE_SPACING, true);
    pageTextCentred("e / j: play in the Earth / Jupiter system - o: options - Esc: quit", 329, 470, NOTE);
    if (!table.empty())
        pageTextCentred("1 - 9, 0 or a click on a game: watch its replay", 329, 500, NOTE);
    pageText("best scores - any key: next page", 195, 530, NOTE);
    endPagePixels();
}
