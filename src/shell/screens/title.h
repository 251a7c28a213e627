#pragma once
#include <cstdint>
#include <memory>

#include "images/message_line.h"
#include "shell/screens/screen.h"

// The title pages: the instruction pages in turn, with the best scores'
// page after the first once the table holds a game. Any key turns the page,
// 'e' or 'j' starts a game, 'o' opens the options, Esc quits; on the scores
// page a game's place (or a click on it) plays its replay. Left alone for a
// while with a best game kept, the title plays that game's replay behind
// it (the attract mode). Any command from any device, a pad's held stick
// too, is activity; the title counts only while it is on top.
class TitleScreen : public Screen {
public:
    // How long the title waits before its attract mode; QUOX_ATTRACT_MS
    // sets another wait (the tests' short one).
    static constexpr std::uint32_t ATTRACT_AFTER_MS = 30000;

    explicit TitleScreen(App& app);

    void command(const Command& command) override;
    void key(unsigned char key) override;
    void button(int button, int state, int planX, int planY) override;
    IdleWish idle(bool onTop) override;
    void draw() override;
    void uncovered() override;
    MusicChoice music() const override { return MusicChoice(); }

    int page() const { return shownPage; }
    // How long the player has left the pages alone.
    std::uint32_t idleFor() const;
    // "generating universe..." on the next frames, as a game is built.
    void showGenerating();

private:
    void activity();
    void attract();

    int shownPage = 0;
    std::uint32_t idleSince;
    std::uint32_t attractAfter;
    std::unique_ptr<MessageLine> line;
};
