#pragma once
#include <cstdint>
#include <memory>

#include "files/replay.h"
#include "session/playback.h"
#include "session/scheduler.h"
#include "shell/screens/screen.h"
#include "shell/sound.h"

// A recorded game watched again: the playback paced by the same scheduler
// as a game in play, the panel, the radar, the messages and the sound as
// they were, a line at the top saying it is a replay. Space holds it, 'f'
// fast forwards (2x, 4x, 8x, back to 1x), Esc goes back to where it was
// started. The attract mode watches the best game behind the title pages,
// unheard and printing nothing: any key, click or pad button ends it, and
// it ends by itself a while after the game did (or after it diverged).
struct Pictures;

// A replayed game's frame as it is watched, without the line at the top:
// the session's views, and over them the page, the picture or the note
// its state shows (the help, the game over, the pause).
void drawWatchedSession(const Pictures& pictures, Session& session);
// Its music and the game whose sounds are heard (null once it is over).
MusicChoice watchedMusic(const Session& session);
const Session* watchedHeard(const Session& session);

class WatchScreen : public Screen {
public:
    // After its last tick a watched game goes on a while, so the wreck
    // bursts; then the attract mode ends.
    static constexpr std::uint32_t ENDING_MS = 3000;

    WatchScreen(App& app, ReplayFile replay, bool attract, bool quitAfter);
    ~WatchScreen() override;

    void command(const Command& command) override;
    void key(unsigned char key) override;
    void button(int button, int state, int planX, int planY) override;
    IdleWish idle(bool onTop) override;
    void draw() override;
    MusicChoice music() const override;
    const Session* heard() const override;
    PadMode padMode() const override { return PadMode::GAME; }

    bool attracting() const { return attract; }
    Playback& playback() { return *played; }
    const char* line() const { return topLine; }

private:
    void leave();
    void updateLine();
    void silenceStdout();
    void restoreStdout();

    bool attract;
    bool quitAfter;
    int quietOut = -1;   // the real standard output while the attract mode hides it
    GameSound::Events events;
    std::unique_ptr<Playback> played;
    Scheduler scheduler;
    int speed = 1;
    bool held = false;
    std::uint32_t endedAt = 0;
    char topLine[96] = "";
};
