/*
 * Runs the screen shown over an ended game, which holds a reference to the play screen that pushed
 * it. It draws the game-over picture and the best scores, with the ended game's place marked.
 * Opening the options toggles the session's hold, and uncovered toggles it back when the options
 * page pops.
 */
#include "shell/screens/game_over.h"

#include "files/score_file.h"
#include "session/session.h"
#include "shell/app.h"
#include "shell/score_view.h"
#include "shell/screens/options.h"
#include "shell/screens/play.h"

void GameOverScreen::command(const Command& command)
{
    // Only presses act here; releases are dropped.
    if (!isPress(command))
        return;
    switch (command.type) {
    case CommandType::QUIT:
        app.quit(0);
    case CommandType::START_GAME:
        app.startGame(command.a == 0 ? 0 : 1);
        return;
    case CommandType::OPTIONS:
        // The ended game's world holds still while the page is open.
        play.session().toggleOptionsHold();
        app.push(std::make_unique<OptionsScreen>(app, true, this));
        return;
    default:
        // Any other key turns the instruction page, which is hidden here.
        app.postRedisplay();
        return;
    }
}

void GameOverScreen::uncovered()
{
    play.session().toggleOptionsHold();
}

void GameOverScreen::button(int button, int state, int planX, int planY)
{
    app.mouse.update(button, state, planX, planY, app.modifiers);
}

void GameOverScreen::draw()
{
    if (app.pictures.gameOver)
        app.pictures.gameOver->drawAt(-0.5f, 0);
    if (app.bestScores)
        drawGameOverScores(app.bestScores->table(), play.scorePlace());
}

MusicChoice GameOverScreen::music() const
{
    MusicChoice choice;
    choice.tune = Tune::GAME_OVER;
    return choice;
}

PadMode GameOverScreen::padMode() const
{
    // For the first 60 ticks after game over the pad keeps its game meanings, then switches to
    // page meanings.
    return play.session().ticksSinceGameOver() < PAD_GRACE_TICKS ? PadMode::GAME : PadMode::PAGES;
}
