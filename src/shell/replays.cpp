/*
 * Records each live game as a replay and plays replays back, either watched, verified without
 * drawing, or as the attract show on idle title pages. startRecording writes the header;
 * beginLiveTick and endLiveTick bracket each tick and store its recordable commands, aim, random
 * picks, frames and clock step; after gameKept, the next endLiveTick writes the file. For
 * playback, playable checks the file, start saves the player's timing state and builds the world
 * from the header, and playTick feeds each recorded tick through runTick, stopping at the first
 * mismatch. leave restores the saved state.
 */
#include "shell/replays.h"

#include "files/atomic_file.h"
#include "files/replay.h"
#include "files/score_file.h"
#include "files/scores.h"
#include "input/mouse_state.h"
#include "platform/clock.h"
#include "platform/data_paths.h"
#include "shell/app.h"
#include "shell/command_line.h"
#include "shell/frame.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "shell/pacing.h"
#include "shell/score_view.h"
#include "shell/sound.h"
#include "ship/ship.h"
#include "world/world.h"

#include <GL/freeglut.h>
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Checksum spacing in ticks, unless an environment variable gives a value from 1 to
// MAX_REPLAY_INTERVAL.
constexpr std::uint32_t CHECK_INTERVAL = 40;   // about a second of play at the usual delay
// After its last tick a watched game goes on a while, so the wreck bursts.
constexpr std::uint32_t ENDING_MS = 3000;
// The longest a burst of fast-forward ticks may hold a frame back.
constexpr std::uint32_t TICK_BUDGET_MS = 12;
// Idle time on the title pages before the attract replay, unless an environment variable gives a
// positive number of milliseconds.
constexpr std::uint32_t ATTRACT_AFTER_MS = 30000;

// The clock gameClock reports. Live ticks take it from tickCount, while playback starts at the
// recorded clock and adds each tick's recorded step, so the world sees the same times.
std::uint32_t tickTime = 0;

// --- Recording ---------------------------------------------------------

struct Recording {
    ReplayRecorder recorder;
    std::uint32_t lastTickTime = 0;
    // Frames shown since the last recorded tick, counted by noteFrameShown and stored with the
    // next tick.
    std::uint32_t frames = 0;
    // The random outcomes drawn in the current tick, filled by pickOutcome and cleared in
    // beginLiveTick.
    std::vector<std::int32_t> picks;
    std::vector<ReplayCommand> commands;
    bool ended = false;
    // Set by gameKept when the game entered the best scores, so its replay is saved beside them.
    bool kept = false;
    ScoreEntry entry;
    // A quit is served in the middle of its tick, after the commands before
    // it: the file ends with the world as the last whole tick and the frames
    // since left it, which playback reaches.
    bool quitInTick = false;
    std::uint64_t checksumBeforeTick = 0;
    int scoreBeforeTick = 0;
};
Recording live;
// A further path that each finished or interrupted recording is written to; empty means none.
std::string recordCopy;

bool recordable(CommandType type)
{
    // Neither changes the game, and a watcher's sound is the watcher's.
    return type != CommandType::SOUND && type != CommandType::FULL_SCREEN;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    AtomicFile file(path);
    if (file.write(bytes) && file.commit())
        return true;
    std::printf("replay not written to %s: %s\n", path.c_str(), file.error().c_str());
    return false;
}

void writeRecording()
{
    if (!live.recorder.recording())
        return;
    // With a quit in mid-tick, the score and checksum taken before that tick ran are the ending,
    // as the struct's comment says.
    const std::string bytes =
        live.quitInTick ? live.recorder.finish(live.frames, live.scoreBeforeTick, live.checksumBeforeTick)
                        : live.recorder.finish(live.frames, ship ? ship->score : 0, world ? world->checksum() : 0);
    live.recorder = ReplayRecorder();
    if (bytes.empty()) {
        std::printf("replay not kept: the game was too long for one\n");
        return;
    }
    if (!recordCopy.empty())
        writeFile(recordCopy, bytes);
    // A kept game's replay takes its best-scores file name; files of games no longer in the table
    // are then removed.
    if (live.kept && bestScores) {
        makeFolders(replaysPath());
        writeFile(keptReplayPath(live.entry), bytes);
        bestScores->pruneReplays(replaysPath());
    }
}

// --- Playback ----------------------------------------------------------

struct Playback {
    ReplayFile replay;
    std::unique_ptr<ReplayTickReader> ticks;   // over replay, from start()
    std::vector<ReplayCommand> commands;       // the tick's own
    std::vector<std::int32_t> picks;
    ReplayMode mode = ReplayMode::WATCH;
    std::size_t next = 0;            // the next tick to play
    // pickNext to pickEnd is this tick's slice of picks, which pickOutcome serves in order.
    std::uint32_t pickNext = 0, pickEnd = 0;
    bool pickWentAstray = false;
    int speed = 1;
    bool held = false;
    bool ended = false;              // every tick played
    bool stopped = false;            // diverged: nothing more is played
    std::uint32_t endedAt = 0;
    std::uint32_t nextTickAt = 0;
    FrameSchedule frames;
    // The status line drawn at the top; once stopped, it keeps the divergence message.
    char line[96] = "";
    // What the player's own games had, given back when the replay ends.
    int delay = 25;
    std::uint32_t lastLaser = 0, lastTorpedo = 0;
    int page = 0;
    bool fromTable = false;
    int quietOut = -1;               // the real stdout while an attract replay hides it
};
std::unique_ptr<Playback> playback;
std::unique_ptr<Playback> loaded;   // read from the command line, not started yet
std::uint32_t titleIdleSince = 0;
// False until titleIdle first runs, so the idle time counts from then.
bool titleIdleCounting = false;

bool commandKnown(std::uint8_t type)
{
    // Only types from TURN to CYCLE_WEAPON that recording keeps are known, so a file holding SOUND
    // or FULL_SCREEN is refused as well.
    return type >= std::uint8_t(CommandType::TURN) && type <= std::uint8_t(CommandType::CYCLE_WEAPON) &&
           recordable(CommandType(type));
}

// A file that is not one this game can play, in one line; empty when it is.
std::string playable(const ReplayCheck& parse)
{
    if (!parse.ok)
        return parse.problem;
    const ReplayFile& r = parse.file;
    if (r.header.rules != World::RULES_VERSION)
        return "recorded under rules version " + std::to_string(r.header.rules) + "; this game plays version " +
               std::to_string(World::RULES_VERSION);
    // A nonzero entry marks a type number the file uses; any unknown one refuses the file.
    for (std::size_t type = 0; type < r.commandTypes.size(); ++type)
        if (r.commandTypes[type] && !commandKnown(std::uint8_t(type)))
            return "holds a command this game does not know (" + std::to_string(type) + ")";
    return std::string();
}

void silenceStdout(Playback& p)
{
    // Flushed first so the output already buffered reaches the real stdout.
    std::fflush(stdout);
    // The duplicate keeps the real stdout for restoreStdout; if /dev/null cannot be opened, output
    // stays where it was.
    p.quietOut = dup(1);
    int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing >= 0) {
        dup2(nothing, 1);
        close(nothing);
    }
}

void restoreStdout(Playback& p)
{
    // Nothing to do for playbacks that never hid their output.
    if (p.quietOut < 0)
        return;
    std::fflush(stdout);
    dup2(p.quietOut, 1);
    close(p.quietOut);
    p.quietOut = -1;
}

void start(std::unique_ptr<Playback> p)
{
    playback = std::move(p);
    Playback& pb = *playback;
    // The reader works over pb.replay, so it is made only once the Playback sits in playback.
    pb.ticks = std::make_unique<ReplayTickReader>(pb.replay);
    if (pb.mode == ReplayMode::ATTRACT)
        silenceStdout(pb);
    // The player's delay, weapon timers and help page are saved here for leave, since the header's
    // values replace them for the replay.
    pb.delay = gameDelay;
    pb.lastLaser = World::lastLaserTime;
    pb.lastTorpedo = World::lastTorpedoTime;
    pb.page = helpPage;
    const ReplayHeader& h = pb.replay.header;
    gameDelay = int(h.delay);
    World::lastLaserTime = h.lastLaser;
    World::lastTorpedoTime = h.lastTorpedo;
    tickTime = h.clock;
    setUpGame(h.system, h.seed);
    // The pages behind an attract replay stay quiet: what is heard is only
    // ever the player's own game, or one the player chose to watch.
    if (pb.mode == ReplayMode::ATTRACT || pb.mode == ReplayMode::VERIFY)
        world->events = &World::nobodyListens;
    // Ticks and frames both fall due at once, so the first replayIdle plays a tick straight away.
    pb.nextTickAt = tickCount();
    pb.frames.due = pb.nextTickAt;
}

void say(const char* text)
{
    // Attract replays print nothing.
    if (playback && playback->mode == ReplayMode::ATTRACT)
        return;
    std::printf("%s\n", text);
}

// Ends the replay and goes back to where it was started.
void leave()
{
    if (!playback)
        return;
    Playback& pb = *playback;
    // A watched replay not opened from the table came from the command line, so leaving it ends
    // the program.
    const bool fromCommandLine = pb.mode == ReplayMode::WATCH && !pb.fromTable;
    const bool drawn = pb.mode != ReplayMode::VERIFY;
    releaseGame();
    stopGameSounds();
    gameRunning = false;
    gameOver = false;
    paused = false;
    helpShown = false;
    gameDelay = pb.delay;
    World::lastLaserTime = pb.lastLaser;
    World::lastTorpedoTime = pb.lastTorpedo;
    helpPage = pb.page;
    restoreStdout(pb);
    playback.reset();
    // Restarts the idle count, so the attract replay does not start again at once.
    titleIdleSince = tickCount();
    if (fromCommandLine)
        quit();
    if (drawn)
        glutPostRedisplay();
}

void stopAt(std::size_t tickNumber)
{
    Playback& pb = *playback;
    pb.stopped = true;
    std::snprintf(pb.line, sizeof pb.line, "replay diverged at tick %zu", tickNumber);
    say(pb.line);
}

// The end of the recorded ticks: the score and the last checksum must be
// the recording's.
void finishPlayback()
{
    Playback& pb = *playback;
    pb.ended = true;
    pb.endedAt = tickCount();
    // The frames shown after the last tick are advanced as well, since the recorded checksum and
    // score were taken after them.
    for (std::uint32_t f = 0; f < pb.replay.trailingFrames; ++f)
        advanceFrame();
    const std::uint64_t sum = world->checksum();
    char result[128];
    std::snprintf(result, sizeof result, "replay ended: score %d, checksum %016" PRIx64, ship->score, sum);
    say(result);
    // A score or checksum unlike the recording's counts as a divergence at the last tick.
    if (sum != pb.replay.checksum || ship->score != pb.replay.score)
        stopAt(pb.replay.ticks);
}

// One recorded tick, through the door the player's ticks go through.
void playTick()
{
    Playback& pb = *playback;
    ReplayTick t;
    // Checked whole when read: every tick it says it has is there.
    pb.ticks->next(t, pb.commands, pb.picks);
    for (std::uint32_t f = 0; f < t.frames; ++f)
        advanceFrame();
    tickTime += t.clockStep;
    // Static so its command storage is reused from tick to tick; it is cleared first.
    static TickCommands input;
    input.commands.clear();
    for (std::uint32_t i = 0; i < t.commandCount; ++i) {
        const ReplayCommand& c = pb.commands[t.firstCommand + i];
        input.commands.push_back(Command{CommandType(c.type), c.a, c.b});
    }
    input.aim = Aim{t.aim.fire, t.aim.target, t.aim.x, t.aim.y};
    // The mouse buttons follow the recorded aim too, so the mouse state matches the recording.
    if (mouse) {
        mouse->left = t.aim.fire;
        mouse->right = t.aim.target;
    }
    pb.pickNext = t.firstPick;
    pb.pickEnd = t.firstPick + t.pickCount;
    pb.pickWentAstray = false;
    runTick(input);
    ++pb.next;
    if (std::getenv("QUOX_REPLAY_DEBUG"))
        std::fprintf(stderr, "tick %zu astray %d picks %u/%u sum %016" PRIx64 " rec %016" PRIx64 "\n", pb.next,
                     int(pb.pickWentAstray), pb.pickNext, pb.pickEnd, world->checksum(), t.checksum);
    // Diverged when the game asked for more picks than recorded, left some unused, or, on a
    // checked tick, reached another checksum.
    if (pb.pickWentAstray || pb.pickNext != pb.pickEnd || (t.checked && world->checksum() != t.checksum)) {
        stopAt(pb.next);
        return;
    }
    // After the last recorded tick comes the ending.
    if (pb.next == pb.replay.ticks)
        finishPlayback();
}

// After the recording: the world goes on without the ship, so the wreck
// bursts and settles.
void playEndingTick()
{
    static const TickCommands nothing;
    // No recorded step remains, so each ending tick advances the clock by the game delay.
    tickTime += std::uint32_t(gameDelay);
    runTick(nothing);
}

void updateLine()
{
    Playback& pb = *playback;
    if (pb.stopped)
        return;
    if (pb.mode == ReplayMode::ATTRACT) {
        std::snprintf(pb.line, sizeof pb.line, "replay of a best game - press any key");
        return;
    }
    const char* state = pb.held ? " - paused" : pb.ended ? " - ended" : "";
    std::snprintf(pb.line, sizeof pb.line, "replay %dx%s - <space> pause  <f> faster  <esc> back", pb.speed, state);
}

}  // namespace

std::uint32_t gameClock() { return tickTime; }

void setRecordCopy(const std::string& path) { recordCopy = path; }

void startRecording(unsigned seed, int variant)
{
    live = Recording();
    tickTime = tickCount();
    live.lastTickTime = tickTime;
    ReplayHeader h;
    h.rules = World::RULES_VERSION;
    // Variant 1 is stored as system 1, and every other variant as 0.
    h.system = std::uint8_t(variant == 1 ? 1 : 0);
    h.seed = seed;
    // A negative delay is stored as 0.
    h.delay = std::uint32_t(gameDelay < 0 ? 0 : gameDelay);
    h.clock = tickTime;
    h.lastLaser = World::lastLaserTime;
    h.lastTorpedo = World::lastTorpedoTime;
    // QUOX_REPLAY_INTERVAL=N checks every N ticks instead: 1 finds the
    // first tick a change to the rules touches.
    static const std::uint32_t interval = [] {
        const char* value = std::getenv("QUOX_REPLAY_INTERVAL");
        const long n = value ? std::strtol(value, nullptr, 10) : 0;
        return n > 0 && n <= long(MAX_REPLAY_INTERVAL) ? std::uint32_t(n) : CHECK_INTERVAL;
    }();
    h.interval = interval;
    live.recorder.begin(h);
}

void beginLiveTick(const TickCommands* input)
{
    // Taken every tick, even when not recording, so in live play gameClock follows real time.
    tickTime = tickCount();
    live.picks.clear();
    live.quitInTick = false;
    if (!input || !live.recorder.recording() || !world || !ship)
        return;
    for (const Command& c : input->commands)
        if (c.type == CommandType::QUIT) {
            live.quitInTick = true;
            live.checksumBeforeTick = world->checksum();
            live.scoreBeforeTick = ship->score;
        }
}

void endLiveTick(const TickCommands& input)
{
    live.quitInTick = false;   // the tick ran whole: a quit in it closed a page
    if (!live.recorder.recording())
        return;
    live.commands.clear();
    for (const Command& c : input.commands)
        if (recordable(c.type))
            live.commands.push_back(ReplayCommand{std::uint8_t(c.type), c.a, c.b});
    const ReplayAim aim{input.aim.fire, input.aim.target, input.aim.x, input.aim.y};
    // The world is checksummed only on ticks the recorder marks due; the other ticks store 0.
    const std::uint64_t sum = live.recorder.checksumDue() ? world->checksum() : 0;
    // Each tick stores its frames and its clock step since the last tick, so playback can
    // reproduce both.
    live.recorder.tick(live.frames, tickTime - live.lastTickTime, live.commands.data(), live.commands.size(), aim,
                       live.picks.data(), live.picks.size(), sum);
    live.lastTickTime = tickTime;
    live.frames = 0;
    // After gameKept, the tick that ended the game is recorded before the file is written.
    if (live.ended)
        writeRecording();
}

void noteFrameShown() { ++live.frames; }

void gameKept(const ScoreEntry* entry)
{
    live.ended = true;
    live.kept = entry != nullptr;
    if (entry)
        live.entry = *entry;
}

void recordingInterrupted()
{
    // Only a live recording with a copy path is written here, and never into the best scores.
    if (playback || !live.recorder.recording() || recordCopy.empty())
        return;
    live.kept = false;
    writeRecording();
}

int pickOutcome(int picked)
{
    // Live play records each pick and returns it unchanged.
    if (!playback) {
        live.picks.push_back(picked);
        return picked;
    }
    Playback& pb = *playback;
    // A pick beyond the recorded ones marks the tick astray and returns -1, and playTick then
    // stops.
    if (pb.pickNext >= pb.pickEnd) {
        pb.pickWentAstray = true;
        return -1;
    }
    return pb.picks[pb.pickNext++];
}

bool replaying() { return playback != nullptr; }

bool attractShowing() { return playback && playback->mode == ReplayMode::ATTRACT; }

bool loadReplayFile(const std::string& path)
{
    ReplayCheck parse = readReplayFile(path);
    const std::string problem = playable(parse);
    if (!problem.empty()) {
        std::printf("quox: %s: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    loaded = std::make_unique<Playback>();
    // Waits in loaded until watchLoadedReplay or verifyLoadedReplay starts it.
    loaded->replay = std::move(parse.file);
    return true;
}

void watchLoadedReplay()
{
    if (!loaded)
        return;
    loaded->mode = ReplayMode::WATCH;
    start(std::move(loaded));
}

bool verifying() { return playback && playback->mode == ReplayMode::VERIFY; }

int verifyLoadedReplay(std::size_t maxTicks)
{
    if (!loaded)
        return quit_status::BAD_REPLAY;
    loaded->mode = ReplayMode::VERIFY;
    start(std::move(loaded));
    // Ticks run straight through without drawing, up to maxTicks; no ending ticks are played.
    for (std::size_t n = 0; n < maxTicks && !playback->stopped && !playback->ended; ++n)
        playTick();
    // A run that reaches maxTicks without a mismatch also counts as OK.
    const int status = playback->stopped ? quit_status::DIVERGED : quit_status::OK;
    leave();
    return status;
}

bool watchTableEntry(int index)
{
    if (!bestScores || index < 0 || index >= int(bestScores->table().entries().size()))
        return false;
    const std::string path = keptReplayPath(bestScores->table().entries()[std::size_t(index)]);
    // A missing file is reported as no replay kept, not as a bad one.
    if (access(path.c_str(), F_OK) != 0) {
        std::printf("no replay kept of game %d\n", index + 1);
        return false;
    }
    ReplayCheck parse = readReplayFile(path);
    const std::string problem = playable(parse);
    if (!problem.empty()) {
        std::printf("replay of game %d: %s\n", index + 1, problem.c_str());
        return false;
    }
    auto p = std::make_unique<Playback>();
    p->replay = std::move(parse.file);
    p->mode = ReplayMode::WATCH;
    p->fromTable = true;
    start(std::move(p));
    return true;
}

void replayIdle()
{
    Playback& pb = *playback;
    std::uint32_t now = tickCount();
    if (!pb.held && !pb.stopped) {
        // The speed divides the interval: a delay of 25 at speed 4 gives a tick every 6 ms.
        const std::uint32_t interval = std::uint32_t(gameDelay < 0 ? 0 : gameDelay) / std::uint32_t(pb.speed);
        // Ticks that are due run in a burst, as long as the frame can wait.
        const std::uint32_t burstStart = now;
        // Signed differences keep the comparison right when tickCount wraps; due ticks run until
        // the budget is spent.
        while (std::int32_t(pb.nextTickAt - now) <= 0 && now - burstStart < TICK_BUDGET_MS) {
            if (!pb.ended)
                playTick();
            else
                playEndingTick();
            pb.nextTickAt += interval;
            if (pb.stopped || !playback)
                break;
            now = tickCount();
            // With no interval the next tick is always due, so only one tick runs per call.
            if (interval == 0)
                break;
        }
        // Once more than 100 ms behind, the schedule restarts from now instead of catching up.
        if (std::int32_t(now - pb.nextTickAt) > 100)
            pb.nextTickAt = now;
        // An attract replay leaves by itself once its ending has run for ENDING_MS.
        if (pb.mode == ReplayMode::ATTRACT && pb.ended && now - pb.endedAt > ENDING_MS) {
            leave();
            return;
        }
    }
    if (std::int32_t(pb.frames.due - now) <= 0) {
        // Frames keep a fixed rate; if one step still leaves the frame late, the missed frames are
        // dropped and the next is due from now.
        pb.frames.due += 1000 / FRAMES_PER_SECOND;
        if (std::int32_t(pb.frames.due - now) <= 0)
            pb.frames.due = now + 1000 / FRAMES_PER_SECOND;
        updateLine();
        glutPostRedisplay();
        if (pb.mode != ReplayMode::ATTRACT)
            updateSound();
    }
    // Sleeps until the next frame or tick, at most 5 ms at a time; a held or stopped replay waits
    // only for frames.
    const std::int32_t wait = std::min(std::int32_t(pb.frames.due - now),
                                       pb.held || pb.stopped ? 5 : std::int32_t(pb.nextTickAt - now));
    if (wait > 0)
        napFor(std::uint32_t(std::min(wait, 5)));
}

void replayKey(unsigned char key)
{
    Playback& pb = *playback;
    // Esc leaves in every mode, and so does any key during an attract replay.
    if (pb.mode == ReplayMode::ATTRACT || key == 27) {
        leave();
        return;
    }
    if (key == ' ')
        pb.held = !pb.held;
    if (key == 'f' || key == 'F') {
        // The speed cycles 1, 2, 4, 8 and back to 1, and the next tick falls due at once.
        pb.speed = pb.speed >= 8 ? 1 : pb.speed * 2;
        pb.nextTickAt = tickCount();
    }
    updateLine();
    glutPostRedisplay();
}

void replayCommand(const Command& command)
{
    // A quit leaves, a pause press pauses, thrust speeds up, and in attract any press leaves
    // through replayKey.
    if (command.type == CommandType::QUIT)
        replayKey(27);
    else if (command.type == CommandType::PAUSE && command.a == 0)
        replayKey(' ');
    else if (command.type == CommandType::THRUST)
        replayKey('f');
    else if (attractShowing() && isPress(command))
        replayKey(' ');
}

void drawReplayLine()
{
    if (!playback || !playback->line[0])
        return;
    if (playback->stopped)
        drawTopLine(playback->line, 1.0f, 0.4f, 0.3f);
    else
        drawTopLine(playback->line, 0.55f, 0.75f, 1.0f);
}

void titleIdle()
{
    if (gameRunning || playback)
        return;
    const std::uint32_t now = tickCount();
    if (!titleIdleCounting) {
        titleIdleCounting = true;
        titleIdleSince = now;
        return;
    }
    static const std::uint32_t after = [] {
        const char* value = std::getenv("QUOX_ATTRACT_MS");
        long ms = value ? std::strtol(value, nullptr, 10) : 0;
        return ms > 0 ? std::uint32_t(ms) : ATTRACT_AFTER_MS;
    }();
    // Each try restarts the count, so a table whose best game has no replay is tried again only
    // after another full wait.
    if (now - titleIdleSince < after || !bestScores || bestScores->table().empty())
        return;
    titleIdleSince = now;
    // Only the top entry's replay is shown.
    ReplayCheck parse = readReplayFile(keptReplayPath(bestScores->table().entries().front()));
    if (!playable(parse).empty())
        return;   // no replay of the best game: the pages stay as they are
    auto p = std::make_unique<Playback>();
    p->replay = std::move(parse.file);
    p->mode = ReplayMode::ATTRACT;
    p->fromTable = true;
    start(std::move(p));
    stopGameSounds();
}

void titleActivity() { titleIdleSince = tickCount(); }

std::string keptReplayPath(const ScoreEntry& entry)
{
    return replaysPath() + "/" + replayFileName(entry.when, entry.system == StarSystem::JUPITER, entry.score);
}
