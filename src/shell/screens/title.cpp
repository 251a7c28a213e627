/*
 * Runs the title pages, turning them on each pressed command and opening the options page, a game
 * or a kept replay on request. Every input resets the idle clock. Each turn of the loop compares
 * that clock with the attract wait. Once the wait runs out, the best game's replay is pushed on
 * top.
 */
#include "shell/screens/title.h"

#include "files/score_file.h"
#include "platform/clock.h"
#include "platform/viewport.h"
#include "session/playback.h"
#include "session/scene.h"
#include "shell/app.h"
#include "shell/kept_replays.h"
#include "shell/score_view.h"
#include "shell/screens/options.h"

#include <GL/freeglut.h>

#include <cstdlib>

TitleScreen::TitleScreen(App& app_) : Screen(app_), idleSince(tickCount())
{
    // QUOX_ATTRACT_MS overrides the wait only when it parses to a positive number; unset, zero,
    // negative or non-numeric text keeps the 30000 ms default.
    const char* value = std::getenv("QUOX_ATTRACT_MS");
    const long ms = value ? std::strtol(value, nullptr, 10) : 0;
    attractAfter = ms > 0 ? std::uint32_t(ms) : ATTRACT_AFTER_MS;
}

void TitleScreen::activity()
{
    idleSince = tickCount();
}

std::uint32_t TitleScreen::idleFor() const
{
    // Unsigned subtraction keeps the span right even if the tick counter wraps between the two
    // readings.
    return tickCount() - idleSince;
}

void TitleScreen::uncovered()
{
    activity();
    app.postRedisplay();
}

void TitleScreen::showGenerating()
{
    line = std::make_unique<MessageLine>(-0.3f, -0.38f, -1.0f, 1.0f, 0.1f, 0);
    line->setText("generating universe...");
}

void TitleScreen::command(const Command& command)
{
    activity();
    // A release still counts as activity, but only presses act.
    if (!isPress(command))
        return;
    switch (command.type) {
    case CommandType::OPTIONS:
        app.push(std::make_unique<OptionsScreen>(app, false, this));
        return;
    case CommandType::QUIT:
        app.quit(0);
    case CommandType::START_GAME:
        // A zero argument starts variant 0; any other value starts variant 1.
        app.startGame(command.a == 0 ? 0 : 1);
        return;
    default:
        // Every other pressed command turns the page; the scores page is offered only while a
        // table exists and holds at least one game.
        shownPage = nextTitlePage(shownPage, app.bestScores && !app.bestScores->table().empty());
        app.drawNow();
        return;
    }
}

void TitleScreen::key(unsigned char key)
{
    activity();
    // On the best scores' page a game's place (1 to 9, 0 for the tenth)
    // plays its replay.
    if (shownPage == SCORES_PAGE && key >= '0' && key <= '9' && app.watchTableEntry(key == '0' ? 9 : key - '1'))
        return;
    Screen::key(key);
}

void TitleScreen::button(int button, int state, int planX, int planY)
{
    if (state != GLUT_DOWN)
        return;
    activity();
    if (shownPage == SCORES_PAGE && button == GLUT_LEFT_BUTTON && app.bestScores) {
        // The row count bounds the hit test, so a click below the last game gives -1 and nothing
        // plays.
        const int row = scoresPageRowAt(planX, planY, int(app.bestScores->table().entries().size()));
        if (row >= 0)
            app.watchTableEntry(row);
    }
}

IdleWish TitleScreen::idle(bool onTop)
{
    // Under the options page, or with a pad's stick or button held, the
    // player is here.
    if (!onTop || app.pads.anyHeld())
        activity();
    if (tickCount() - idleSince >= attractAfter)
        attract();
    return IdleWish();
}

// The best game's replay behind the pages; without one the pages stay as
// they are.
void TitleScreen::attract()
{
    // The clock restarts first, so a missing or unplayable replay is tried again only after
    // another full wait, not on every turn.
    activity();
    if (!app.bestScores || app.bestScores->table().empty())
        return;
    ReplayParse parse = readReplayFile(keptReplayPath(app.bestScores->table().entries().front()));
    if (!unplayable(parse).empty())
        return;
    app.watch(std::move(parse.replay), true);
}

void TitleScreen::draw()
{
    useViewport(MAIN_VIEW);
    setPerspective(MAIN_VIEW);
    if (line)
        line->draw();
    glDisable(GL_SCISSOR_TEST);
    if (shownPage == SCORES_PAGE) {
        if (app.bestScores)
            drawScoresPage(app.bestScores->table(), app.pictures.pages[0].get());
    } else if (shownPage >= 0 && shownPage < INSTRUCTION_PAGE_COUNT && app.pictures.pages[shownPage]) {
        app.pictures.pages[shownPage]->drawAt(-1, -1);
    }
}
