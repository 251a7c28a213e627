#pragma once
#include "shell/options_page.h"
#include "shell/screens/screen.h"

// The options page, over the title pages (their first page dimmed behind
// it) or over a game (darkened, and held still until the page closes). It
// changes nothing in a world: its moves are served at once, and each change
// is put in force at once; closing it writes the settings.
class OptionsScreen : public Screen {
public:
    // `overGame`: a game is below, else the title pages; `below`: the screen
    // it covers, whose music goes on under it.
    OptionsScreen(App& app, bool overGame, const Screen* below) : Screen(app), overGame(overGame), below(below) {}

    void command(const Command& command) override;
    void key(unsigned char key) override;
    void specialKey(int key) override;
    void button(int button, int state, int planX, int planY) override;
    void pointerMoved(int windowX, int windowY) override;
    void draw() override;
    bool opaque() const override { return false; }
    MusicChoice music() const override;
    PadMode padMode() const override { return PadMode::MENU; }
    int row() const { return page.row(); }

private:
    void close();

    bool overGame;
    const Screen* below;
    OptionsPage page;
};
