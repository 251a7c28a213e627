#include "session/playback.h"

#include "ship/ship.h"
#include "world/world.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

// What a recorded tick may hold: every command a tick takes, the options
// page's (which holds the game still) among them; never the page's own
// moves, served at once.
bool commandKnown(std::uint8_t type)
{
    return type >= std::uint8_t(CommandType::TURN) && type <= std::uint8_t(CommandType::OPTIONS) &&
           type != std::uint8_t(CommandType::SOUND) && type != std::uint8_t(CommandType::FULL_SCREEN);
}

}  // namespace

std::string unplayable(const ReplayCheck& check)
{
    if (!check.ok)
        return check.problem;
    const ReplayFile& r = check.file;
    if (r.header.rules != World::RULES_VERSION)
        return "recorded under rules version " + std::to_string(r.header.rules) + "; this game plays version " +
               std::to_string(World::RULES_VERSION);
    for (std::size_t type = 0; type < r.commandTypes.size(); ++type)
        if (r.commandTypes[type] && !commandKnown(std::uint8_t(type)))
            return "holds a command this game does not know (" + std::to_string(type) + ")";
    return std::string();
}

Playback::Playback(ReplayFile recorded, SessionEvents* events, bool quiet_)
    : replay(std::move(recorded)), quiet(quiet_)
{
    const ReplayHeader& h = replay.header;
    // The launchers' times are the run's, carried from game to game: the
    // recorded game began with these.
    World::lastLaserTime = h.lastLaser;
    World::lastTorpedoTime = h.lastTorpedo;
    game = std::make_unique<Session>(h.system, h.seed, int(h.delay), events);
    game->quiet = true;
    game->clock = h.clock;
    picks.outcomes = &tickPicks;
    ahead = ticks.next(pending, tickCommands, tickPicks);
}

Playback::Playback(const Replay& whole, SessionEvents* events, bool quiet_)
    : Playback(checkReplay(formatReplay(whole)).file, events, quiet_)
{
}

int Playback::ReplayedPicks::take()
{
    if (next >= end) {
        astray = true;
        return -1;
    }
    return (*outcomes)[next++];
}

void Playback::step()
{
    if (current == State::PLAYING)
        playRecordedTick();
    else if (current == State::ENDED)
        playEndingTick();
}

void Playback::playRecordedTick()
{
    // Checked whole when read: every tick it says it has is there.
    if (!ahead) {
        divergeAt(next);
        return;
    }
    const ReplayTick t = pending;
    for (std::uint32_t f = 0; f < t.frames; ++f)
        game->advanceFrame();
    input.commands.clear();
    for (std::uint32_t i = 0; i < t.commandCount; ++i) {
        const ReplayCommand& c = tickCommands[t.firstCommand + i];
        input.commands.push_back(Command{CommandType(c.type), c.a, c.b});
    }
    input.aim = Aim{t.aim.fire, t.aim.target, t.aim.x, t.aim.y};
    picks.next = t.firstPick;
    picks.end = t.firstPick + t.pickCount;
    picks.astray = false;
    game->tick(input, picks, game->clock + t.clockStep);
    ++next;
    const bool astray = picks.astray || picks.next != picks.end;
    ahead = ticks.next(pending, tickCommands, tickPicks);
    if (std::getenv("QUOX_REPLAY_DEBUG"))
        std::fprintf(stderr, "tick %zu astray %d picks %u/%u sum %016" PRIx64 " rec %016" PRIx64 "\n", next,
                     int(picks.astray), picks.next, picks.end, game->world->checksum(), t.checksum);
    if (astray || (t.checked && game->world->checksum() != t.checksum)) {
        divergeAt(next);
        return;
    }
    if (next == replay.ticks)
        finish();
}

// After the recording: the world goes on without the ship, so the wreck
// bursts and settles.
void Playback::playEndingTick()
{
    static const TickCommands nothing;
    game->tick(nothing, picks, game->clock + std::uint32_t(game->delay < 0 ? 0 : game->delay));
}

// The end of the recorded ticks: the score and the last checksum must be
// the recording's.
void Playback::finish()
{
    current = State::ENDED;
    for (std::uint32_t f = 0; f < replay.trailingFrames; ++f)
        game->advanceFrame();
    const std::uint64_t sum = game->world->checksum();
    if (!quiet)
        std::printf("replay ended: score %d, checksum %016" PRIx64 "\n", game->ship->score, sum);
    if (sum != replay.checksum || game->ship->score != replay.score)
        divergeAt(replay.ticks);
}

void Playback::divergeAt(std::size_t tickNumber)
{
    current = State::DIVERGED;
    if (!quiet)
        std::printf("replay diverged at tick %zu\n", tickNumber);
}
