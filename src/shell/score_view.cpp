#include "shell/score_view.h"

#include "images/bitmap.h"
#include "images/bitmap_text.h"
#include "platform/viewport.h"
#include "files/scores.h"

#include <GL/freeglut.h>

#include <string>

namespace {

// Where the columns are, in main-view pixels from the left of the table.
constexpr int RANK_RIGHT = 40, SCORE_RIGHT = 170, SYSTEM_LEFT = 190, PLAYED_LEFT = 280, REPLAY_LEFT = 440,
              NEW_LEFT = 505;
// The scores page's table: its left edge, the heading's baseline and the rows'.
constexpr int PAGE_LEFT = 65, PAGE_HEADING = 120, PAGE_SPACING = 30;

struct Colour {
    float r, g, b;
};
constexpr Colour HEADING{0.55f, 0.75f, 1.0f};
constexpr Colour GAME{0.9f, 0.9f, 0.9f};
constexpr Colour NEW_GAME{1.0f, 1.0f, 0.0f};
constexpr Colour NOTE{0.55f, 0.6f, 0.7f};

// The main view with one unit a pixel, y down from its top edge, as the
// rows are laid out.
void beginPixels()
{
    const ViewportRect& v = viewports[MAIN_VIEW];
    const ViewportRect window = currentLayout().toWindow(MAIN_VIEW);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    glViewport(window.x, window.y, window.width, window.height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, v.width, v.height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
}

void endPixels()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glColor4f(1, 1, 1, 1);
}

void shade(int left, int top, int right, int bottom, float alpha)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.02f, 0.06f, alpha);
    glRecti(left, top, right, bottom);
    glDisable(GL_BLEND);
}

// Text with its baseline at y, starting at x (or ending there when
// rightAligned).
void text(const std::string& s, int x, int y, Colour c, bool rightAligned = false)
{
    glColor4f(c.r, c.g, c.b, 1.0f);
    if (rightAligned)
        x -= bitmapTextWidth(s.c_str());
    glRasterPos2i(x, y);
    drawBitmapText(s.c_str());
}

// The heading row at baseline y, then a row every `spacing` pixels. A table
// with a title above it heads its score column as such.
void drawTable(const ScoreTable& table, int marked, int left, int y, int spacing, bool titled)
{
    if (titled)
        text("score", left + SCORE_RIGHT, y, HEADING, true);
    else
        text("Best scores", left + 5, y, HEADING);
    text("system", left + SYSTEM_LEFT, y, HEADING);
    text("played", left + PLAYED_LEFT, y, HEADING);
    const std::vector<ScoreEntry>& games = table.entries();
    if (games.empty())
        text("no games yet", left + SYSTEM_LEFT, y + spacing, NOTE);
    for (std::size_t i = 0; i < games.size(); ++i) {
        const ScoreEntry& game = games[i];
        const int row = y + int(i + 1) * spacing;
        const Colour colour = int(i) == marked ? NEW_GAME : GAME;
        text(std::to_string(i + 1) + ".", left + RANK_RIGHT, row, colour, true);
        text(std::to_string(game.score), left + SCORE_RIGHT, row, colour, true);
        text(systemName(game.system), left + SYSTEM_LEFT, row, colour);
        text(timeText(game.when, "%Y-%m-%d %H:%M", true), left + PLAYED_LEFT, row, colour);
        if (game.replay)
            text("replay", left + REPLAY_LEFT, row, NOTE);
        if (int(i) == marked)
            text("new", left + NEW_LEFT, row, NEW_GAME);
    }
}

}  // namespace

void drawGameOverScores(const ScoreTable& table, int marked)
{
    // Between the game-over picture (the top half) and the play-again line.
    beginPixels();
    shade(0, 302, 600, 494, 0.6f);
    drawTable(table, marked, 20, 320, 17, false);
    endPixels();
}

void drawTopLine(const char* line, float red, float green, float blue)
{
    beginPixels();
    shade(0, 0, 600, 26, 0.6f);
    text(line, 10, 19, Colour{red, green, blue});
    endPixels();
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
    beginPixels();
    shade(59, 1, 600, 541, 0.88f);
    const char* title = "B E S T   S C O R E S";
    text(title, 329 - bitmapTextWidth(title) / 2, 65, HEADING);
    drawTable(table, -1, PAGE_LEFT, PAGE_HEADING, PAGE_SPACING, true);
    text("e / j: play in the Earth / Jupiter system - Esc: quit", 130, 470, NOTE);
    if (!table.empty())
        text("1 - 9, 0 or a click on a game: watch its replay", 150, 500, NOTE);
    text("best scores - any key: next page", 195, 530, NOTE);
    endPixels();
}
