#pragma once
#include "shell/screens/screen.h"

class PlayScreen;

// Over the game that just ended: the game-over picture and the best scores,
// the game just ended marked; the world below goes on. 'e' and 'j' start a
// new game, Esc quits, 'o' opens the options. A pad's buttons keep their
// game meanings for a moment first, so a player still pressing A to fire
// does not start the next game at once.
class GameOverScreen : public Screen {
public:
    // Ticks of the ended game during which the pad still reads as in play.
    static constexpr int PAD_GRACE_TICKS = 60;

    GameOverScreen(App& app, PlayScreen& play) : Screen(app), play(play) {}
    void command(const Command& command) override;
    void button(int button, int state, int planX, int planY) override;
    void draw() override;
    bool opaque() const override { return false; }
    void uncovered() override;
    MusicChoice music() const override;
    PadMode padMode() const override;

private:
    PlayScreen& play;
};
