#pragma once
#include <memory>

#include "files/scores.h"
#include "session/live_picks.h"
#include "session/recorder.h"
#include "session/scheduler.h"
#include "session/session.h"
#include "shell/screens/screen.h"
#include "shell/sound.h"

// A game played: the session, its recording, its schedule of ticks and
// frames, and the commands waiting for the next tick. Held mouse buttons
// aim at the pointer, held pad buttons at the middle; the pointer steers.
// When the world reports the ship destroyed, the game goes into the best
// scores, its replay is kept, and the game-over screen comes on top, while
// the world below goes on.
class PlayScreen : public Screen {
public:
    PlayScreen(App& app, int variant);
    ~PlayScreen() override;

    Session& session() { return *game; }
    const Session& session() const { return *game; }

    void command(const Command& command) override;
    void button(int button, int state, int planX, int planY) override;
    void pointerMoved(int windowX, int windowY) override;
    void padUnplugged(const std::string& name, bool used) override;
    IdleWish idle(bool onTop) override;
    void draw() override;
    void uncovered() override;
    MusicChoice music() const override;
    const Session* heard() const override;
    PadMode padMode() const override { return PadMode::GAME; }
    bool playing() const override { return !game->gameOver; }

    // One tick now, on what is waiting: the idle loop's, and the tests'.
    void tick(bool onTop = true);
    // The run ends in the middle of the game: the --record copy is written.
    void interrupted();
    // The input the last tick ran on.
    const TickCommands& lastInput() const { return input; }
    // The timetable of its ticks and frames.
    Scheduler& schedule() { return scheduler; }
    // The place the game took in the best scores, -1 for none.
    int scorePlace() const { return place; }

private:
    class Events : public GameSound::Events {
    public:
        Events(GameSound& sound, PlayScreen& play) : GameSound::Events(sound), play(play) {}
        void quitAsked() override { play.quitting = true; }
        void soundAsked() override;

    private:
        PlayScreen& play;
    };

    void gameOver();
    void keepRecording(bool kept, const ScoreEntry& entry);
    void updateCapture(bool onTop);
    void warpToCentre();

    Events events;
    std::unique_ptr<Session> game;
    LivePicks picks;
    Recorder recorder;
    Scheduler scheduler;
    CommandStream waiting;
    TickCommands input;
    std::vector<Command> padCommands;
    bool captured = false;   // as the last tick left the pointer
    bool quitting = false;
    int place = -1;
};
