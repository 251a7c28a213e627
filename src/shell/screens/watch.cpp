/*
 * Plays a recorded game back on a screen of its own. Each idle turn asks the scheduler whether a
 * tick and a frame are due, at the session's delay divided by the chosen speed. Keys, pad commands
 * and clicks either change the pause and speed or leave, which pops the screen. In attract mode
 * the playback has no event sink and standard output goes to /dev/null until the screen is
 * destroyed. That mode leaves by itself ENDING_MS after the playback stops playing.
 */
#include "shell/screens/watch.h"

#include "platform/clock.h"
#include "session/scene.h"
#include "session/session.h"
#include "shell/app.h"
#include "shell/options_view.h"
#include "shell/score_view.h"

#include <GL/freeglut.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

// A fast-forwarded replay on a machine too slow for it gives up ticks
// further behind than this rather than catch up on them.
constexpr std::uint32_t DROP_LAG_MS = 100;

}  // namespace

WatchScreen::WatchScreen(App& app_, ReplayFile replay, bool attract_, bool quitAfter_)
    : Screen(app_), attract(attract_), quitAfter(quitAfter_), events(app_.sound)
{
    // Output is hidden before the playback is built, so nothing it prints reaches the terminal.
    if (attract)
        silenceStdout();
    app.sound.stopGameSounds();
    // The pages behind an attract replay stay quiet: what is heard is only
    // ever the player's own game, or one the player chose to watch.
    played = std::make_unique<Playback>(std::move(replay), attract ? nullptr : &events, attract);
    // Pacing starts from now, so the first tick is timed from when the screen opened.
    scheduler.restart(tickCount());
    updateLine();
}

WatchScreen::~WatchScreen()
{
    // The playback is freed first so its pages are among those returned.
    played.reset();
    returnFreedPages();
    app.sound.stopGameSounds();
    restoreStdout();
}

void WatchScreen::silenceStdout()
{
    // Pending output is flushed before the switch so it still reaches the real standard output.
    std::fflush(stdout);
    quietOut = dup(1);
    int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing >= 0) {
        // If /dev/null cannot be opened, output stays where it was, though the original is still
        // saved.
        dup2(nothing, 1);
        close(nothing);
    }
}

void WatchScreen::restoreStdout()
{
    if (quietOut < 0)
        return;
    // Anything buffered while hidden is flushed into /dev/null before the real output comes back.
    std::fflush(stdout);
    dup2(quietOut, 1);
    close(quietOut);
    quietOut = -1;
}

// Back to where the replay was started; from the command line, the run ends.
void WatchScreen::leave()
{
    // Copied before the pop because popping destroys this screen, after which no member can be
    // read.
    const bool ending = quitAfter;
    App& owner = app;
    owner.pop();   // this screen is gone from here on
    if (ending)
        owner.quit(0);
}

void WatchScreen::key(unsigned char key)
{
    // 27 is Esc; in attract mode every key leaves.
    if (attract || key == 27) {
        leave();
        return;
    }
    if (key == ' ')
        held = !held;
    if (key == 'f' || key == 'F') {
        // Speed cycles 1, 2, 4, 8, then back to 1.
        speed = speed >= 8 ? 1 : speed * 2;
        // The next tick is made due now, so the new speed applies at once rather than after the
        // old delay.
        scheduler.nextTick = tickCount();
    }
    updateLine();
    app.postRedisplay();
}

// A pad's: pause holds, thrust fast forwards, quit leaves; in the attract
// mode any press leaves.
void WatchScreen::command(const Command& command)
{
    if (command.type == CommandType::QUIT)
        key(27);
    else if (command.type == CommandType::PAUSE && command.a == 0)
        key(' ');
    else if (command.type == CommandType::THRUST)
        key('f');
    else if (attract && isPress(command))
        leave();
}

void WatchScreen::button(int, int state, int, int)
{
    if (attract && state == GLUT_DOWN)
        leave();
}

IdleWish WatchScreen::idle(bool)
{
    const std::uint32_t now = tickCount();
    const Playback::State before = played->state();
    // A held or diverged playback is not ticked, though frames may still be drawn.
    const bool ticking = !held && before != Playback::State::DIVERGED;
    // A negative delay counts as zero; at 4x a 40 ms delay becomes 10 ms between ticks.
    const int delay = played->session().delay < 0 ? 0 : played->session().delay;
    const Pace pace = scheduler.next(now, ticking, delay / speed, DROP_LAG_MS);
    if (pace.tick) {
        played->step();
        // The end time is taken on the tick the playback leaves the playing state, whether it
        // ended or diverged.
        if (before == Playback::State::PLAYING && played->state() != before)
            endedAt = now;
    }
    if (attract && played->state() != Playback::State::PLAYING && now - endedAt > ENDING_MS) {
        leave();
        // Returns at once because leave() has destroyed this screen.
        return IdleWish();
    }
    IdleWish wish;
    if (pace.frame) {
        // The line is rebuilt only on frames, which catches state changes from ticks run in
        // between.
        updateLine();
        wish.frame = true;
    }
    wish.napMs = pace.napMs;
    return wish;
}

void WatchScreen::updateLine()
{
    if (played->state() == Playback::State::DIVERGED) {
        std::snprintf(topLine, sizeof topLine, "replay diverged at tick %zu", played->ticksPlayed());
        return;
    }
    if (attract) {
        std::snprintf(topLine, sizeof topLine, "replay of a best game - press any key");
        return;
    }
    // The pause note wins over the ended note.
    const char* state = held ? " - paused" : played->state() == Playback::State::ENDED ? " - ended" : "";
    std::snprintf(topLine, sizeof topLine, "replay %dx%s - <space> pause  <f> faster  <esc> back", speed, state);
}

void drawWatchedSession(const Pictures& pictures, Session& s)
{
    drawSessionScene(s, false, FRAME_ALL);
    // The help page takes precedence over the game-over picture, which takes precedence over the
    // pause note.
    if (s.helpShown) {
        if (s.helpPage >= 0 && s.helpPage < INSTRUCTION_PAGE_COUNT && pictures.pages[s.helpPage])
            pictures.pages[s.helpPage]->drawAt(-1, -1);
    } else if (s.gameOver) {
        if (pictures.gameOver)
            pictures.gameOver->drawAt(-0.5f, 0);
    } else if (s.paused) {
        drawPauseNote();
    }
}

void WatchScreen::draw()
{
    drawWatchedSession(app.pictures, played->session());
    if (played->state() == Playback::State::DIVERGED)
        drawTopLine(topLine, 1.0f, 0.4f, 0.3f);
    else
        drawTopLine(topLine, 0.55f, 0.75f, 1.0f);
}

MusicChoice WatchScreen::music() const
{
    if (attract)
        return MusicChoice();   // the title's theme goes on behind the pages
    return watchedMusic(played->session());
}

MusicChoice watchedMusic(const Session& s)
{
    MusicChoice choice;
    choice.tune = s.gameOver ? Tune::GAME_OVER : Tune::PLAY;
    // Once the game is over, the music is tied to no game.
    choice.game = s.gameOver ? nullptr : &s;
    // The music is lowered whenever the session is not in play.
    choice.lowered = !s.inPlay();
    return choice;
}

const Session* WatchScreen::heard() const
{
    return attract ? nullptr : watchedHeard(played->session());
}

const Session* watchedHeard(const Session& s)
{
    // A finished game is not heard, so its loops stop.
    return s.gameOver ? nullptr : &s;
}
