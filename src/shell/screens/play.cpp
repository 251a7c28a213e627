#include "shell/screens/play.h"

#include "files/score_file.h"
#include "platform/clock.h"
#include "platform/data_paths.h"
#include "platform/viewport.h"
#include "platform/window.h"
#include "session/scene.h"
#include "shell/app.h"
#include "shell/kept_replays.h"
#include "shell/options_view.h"
#include "shell/screens/game_over.h"
#include "shell/screens/options.h"
#include "ship/ship.h"
#include "world/world.h"

#include <GL/gl.h>

#include <cstdio>
#include <ctime>

namespace {

const char* const PLAY_AGAIN = "<j>,<e> play again - <esc> quit";

}  // namespace

void PlayScreen::Events::soundAsked()
{
    const bool on = play.app.toggleSound();
    play.game->showMessage(on ? "sound on" : "sound off");
}

PlayScreen::PlayScreen(App& app_, int variant)
    : Screen(app_), events(app_.sound, *this),
      game([&] {
          const unsigned seed = app_.seeds.next();
          std::printf("seed %u\n", seed);
          app_.sound.stopGameSounds();
          return std::make_unique<Session>(variant, seed, app_.gameDelay, &events);
      }()),
      picks(*game)
{
    game->gameOverLine = PLAY_AGAIN;
    // The score starts at the phrase the game's seed chooses.
    app.music.music().setSeed(game->seed);
    app.mouse = MouseState();
    recorder.begin(*game);
    scheduler.restart(tickCount());
}

PlayScreen::~PlayScreen()
{
    // The delay is the run's: the next game starts at this one's.
    app.gameDelay = game->delay;
    game.reset();
    returnFreedPages();
}

void PlayScreen::command(const Command& command)
{
    // The page's moves reach only the page.
    if (command.type == CommandType::MENU)
        return;
    // The options page opens at once, over the game; the game holds still
    // from its next tick until the page closes. On the help pages the key
    // only turns the page.
    if (command.type == CommandType::OPTIONS && !game->helpShown && !game->gameOver)
        app.push(std::make_unique<OptionsScreen>(app, true, this));
    waiting.push(command);
}

void PlayScreen::uncovered()
{
    // The options page closed: the game goes on from its next tick.
    if (!game->gameOver)
        waiting.push(Command{CommandType::OPTIONS, 0, 0});
}

void PlayScreen::button(int button, int state, int planX, int planY)
{
    app.mouse.update(button, state, planX, planY, app.modifiers);
}

void PlayScreen::pointerMoved(int windowX, int windowY)
{
    if (game->gameOver)
        return;
    const Settings& settings = app.settings.current();
    app.steering.sensitivity = float(settings.mouseSensitivity) / 100.0f;
    app.steering.invertPitch = settings.invertVertical;
    PointerSteering::Move move = app.steering.move(windowX, windowY, currentLayout(), captured);
    if (move.turn.a != 0 || move.turn.b != 0)
        waiting.push(move.turn);
    if (move.warp)
        app.warpPointer(move.warpX, move.warpY);
    // The turn shows in the next frame of the schedule: a frame per pointer
    // event would let the pointer speed up everything that moves per frame.
    app.mouse.setPosition(move.planX, move.planY);
}

void PlayScreen::padUnplugged(const std::string& name, bool used)
{
    // Only a pad someone plays with pauses the game.
    if (used && game->inPlay()) {
        std::printf("gamepad: %s unplugged, game paused\n", name.c_str());
        waiting.push(Command{CommandType::PAUSE, 1, 0});
    } else {
        Screen::padUnplugged(name, used);
    }
}

IdleWish PlayScreen::idle(bool onTop)
{
    IdleWish wish;
    const Pace pace = scheduler.next(tickCount(), true, game->delay);
    if (pace.tick)
        tick(onTop);
    if (pace.frame) {
        app.sound.beginMoment();
        game->advanceFrame();
        recorder.frameShown();
        wish.frame = true;
    }
    wish.napMs = pace.napMs;
    return wish;
}

void PlayScreen::tick(bool onTop)
{
    // Held pad controls act only on a game in play, and only on top: not
    // while it is paused, on the help pages or under the options page.
    const bool padsPlay = onTop && game->inPlay();
    if (padsPlay) {
        padCommands.clear();
        app.pads.tickCommands(padCommands);
        for (const Command& command : padCommands)
            waiting.push(command);
    }
    // A held mouse button aims at the pointer; else a held pad button at
    // the middle.
    Aim aim;
    aim.fire = app.mouse.left;
    aim.target = app.mouse.right;
    aim.x = app.mouse.x;
    aim.y = app.mouse.y;
    const bool mouseAims = aim.held();
    if (!mouseAims && padsPlay)
        aim = app.pads.aim();
    waiting.take(aim, input);

    app.sound.beginMoment();
    quitting = false;
    recorder.tickStarting(input, *game);
    game->tick(input, recorder.through(picks), tickCount());
    if (quitting)
        app.quit(0);
    recorder.tickPlayed(input, *game);
    if (game->gameOverBegan())
        gameOver();
    updateCapture(onTop);
    // Held mouse buttons aim at the crosshair: the pointer goes back to the
    // middle on every tick they are held, paused or not.
    if (mouseAims && !game->gameOver)
        warpToCentre();
}

// Play captures the pointer again: it comes back to the centre, where
// steering resumes without a jolt from wherever it roamed. In a window it
// is free while paused and on the help pages; in full screen never.
void PlayScreen::updateCapture(bool onTop)
{
    const bool now = onTop && !game->gameOver && (isFullScreen() || (!game->paused && !game->helpShown));
    if (now && !captured)
        warpToCentre();
    captured = now;
}

void PlayScreen::warpToCentre()
{
    int x = 0, y = 0;
    app.steering.recentre(currentLayout(), x, y);
    app.warpPointer(x, y);
}

// The game goes into the best scores with the score it ended on, and its
// replay is kept beside them when it made the table.
void PlayScreen::gameOver()
{
    ScoreEntry entry;
    entry.score = game->scoreAtGameOver;
    entry.system = game->variant == 0 ? StarSystem::EARTH : StarSystem::JUPITER;
    entry.when = std::int64_t(std::time(nullptr));
    entry.replay = app.seeds.chosen();
    place = app.bestScores ? app.bestScores->record(entry) : -1;
    keepRecording(place >= 0, entry);
    app.push(std::make_unique<GameOverScreen>(app, *this));
}

void PlayScreen::keepRecording(bool kept, const ScoreEntry& entry)
{
    if (!recorder.recording())
        return;
    const std::string bytes = recorder.finish(*game);
    if (bytes.empty()) {
        std::printf("replay not kept: the game was too long for one\n");
        return;
    }
    if (!app.recordCopy.empty())
        writeReplayFile(app.recordCopy, bytes);
    if (kept && app.bestScores) {
        makeFolders(replaysPath());
        writeReplayFile(keptReplayPath(entry), bytes);
        app.bestScores->pruneReplays(replaysPath());
    }
}

void PlayScreen::interrupted()
{
    if (recorder.recording() && !app.recordCopy.empty())
        keepRecording(false, ScoreEntry());
}

void PlayScreen::draw()
{
    drawSessionScene(*game, false, FRAME_ALL);
    if (game->helpShown) {
        const int page = game->helpPage;
        if (page >= 0 && page < INSTRUCTION_PAGE_COUNT && app.pictures.pages[page])
            app.pictures.pages[page]->drawAt(-1, -1);
    } else if (game->paused && !game->gameOver && app.onTop(this)) {
        drawPauseNote();
    }
}

MusicChoice PlayScreen::music() const
{
    MusicChoice choice;
    choice.tune = game->gameOver ? Tune::GAME_OVER : Tune::PLAY;
    choice.game = game->gameOver ? nullptr : game.get();
    choice.lowered = !game->inPlay();
    return choice;
}

const Session* PlayScreen::heard() const
{
    return game->gameOver ? nullptr : game.get();
}
