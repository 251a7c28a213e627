/*
 * Turns keys, pad commands, clicks and wheel turns into moves on the options page. Each changed
 * option is applied through the app at once. The settings are written only when the options
 * command or a close move shuts the page. The screen shares the app's settings, mouse and steering
 * with the screens below it.
 */
#include "shell/screens/options.h"

#include "input/keyboard.h"
#include "shell/app.h"
#include "shell/options_view.h"

#include <GL/freeglut.h>

namespace {

// freeglut's wheel turns, as buttons.
constexpr int WHEEL_UP = 3, WHEEL_DOWN = 4;

}  // namespace

void OptionsScreen::key(unsigned char key)
{
    app.command(menuKeyCommand(key));
}

void OptionsScreen::specialKey(int key)
{
    Command c;
    if (menuSpecialKeyCommand(key, c))
        app.command(c);
}

void OptionsScreen::command(const Command& command)
{
    if (command.type == CommandType::OPTIONS ||
        (command.type == CommandType::MENU && MenuMove(command.a) == MenuMove::CLOSE)) {
        close();
        return;
    }
    if (command.type != CommandType::MENU)
        return;
    // move returns the index of the option it changed, or a negative value when none changed, so
    // nothing is applied then.
    const int changed = page.move(MenuMove(command.a), app.settings.current());
    if (changed >= 0)
        app.applyOption(Option(changed));
    app.postRedisplay();
}

void OptionsScreen::close()
{
    app.settings.keep();
    app.postRedisplay();
    app.pop();
}

void OptionsScreen::button(int button, int state, int planX, int planY)
{
    // A release still reaches the game, or a button held as the page opened
    // would stay held.
    if (state != GLUT_DOWN) {
        app.mouse.update(button, state, planX, planY, app.modifiers);
        return;
    }
    // Only a press changes anything: a left click picks on the page and wheel turns step as MORE
    // and LESS. Other buttons change nothing but still redraw.
    int changed = -1;
    if (button == GLUT_LEFT_BUTTON)
        changed = page.click(planX, planY, app.settings.current());
    else if (button == WHEEL_UP)
        changed = page.move(MenuMove::MORE, app.settings.current());
    else if (button == WHEEL_DOWN)
        changed = page.move(MenuMove::LESS, app.settings.current());
    if (changed >= 0)
        app.applyOption(Option(changed));
    app.postRedisplay();
}

void OptionsScreen::pointerMoved(int, int)
{
    // The pointer is the page's; where it comes back from is no move.
    app.steering.lose();
}

void OptionsScreen::draw()
{
    // Over a game no backdrop is drawn; over the title pages, the first page is the backdrop.
    drawOptionsPage(app.settings.current(), page.row(), overGame ? nullptr : app.pictures.pages[0].get());
}

MusicChoice OptionsScreen::music() const
{
    // The covered screen's tune goes on lowered; with nothing below, a default choice is lowered.
    MusicChoice choice = below ? below->music() : MusicChoice();
    choice.lowered = true;
    return choice;
}
