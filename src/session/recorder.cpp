/*
 * Writes a live game into a ReplayRecorder so it can be played back. begin fills the header with
 * the rules version, system, seed, delay, clock and launcher times. Each tick's picks go through
 * RecordedPicks, which asks the live picker and keeps every outcome. tickPlayed then writes the
 * recordable commands, the aim, the frames shown since the last tick, the clock step, those
 * outcomes and, when one is due, a checksum. The calls must come in the order begin, then for each
 * tick through, tickStarting, the tick and tickPlayed, and finally finish.
 */
#include "session/recorder.h"

#include "ship/ship.h"
#include "world/world.h"

#include <cstdlib>

namespace {

constexpr std::uint32_t CHECK_INTERVAL = 40;   // about a second of play at the usual delay

// QUOX_REPLAY_INTERVAL=N checks every N ticks instead: 1 finds the first
// tick a change to the rules touches.
std::uint32_t checkInterval()
{
    const char* value = std::getenv("QUOX_REPLAY_INTERVAL");
    const long n = value ? std::strtol(value, nullptr, 10) : 0;
    // An unset variable, text that parses to 0, a negative number or anything above
    // MAX_REPLAY_INTERVAL all fall back to CHECK_INTERVAL, so "0" or "-3" gives 40.
    return n > 0 && n <= long(MAX_REPLAY_INTERVAL) ? std::uint32_t(n) : CHECK_INTERVAL;
}

}  // namespace

bool Recorder::recordable(CommandType type)
{
    return type != CommandType::SOUND && type != CommandType::FULL_SCREEN;
}

void Recorder::begin(const Session& session)
{
    ReplayHeader h;
    h.rules = World::RULES_VERSION;
    h.system = std::uint8_t(session.variant);
    h.seed = session.seed;
    // The header field is unsigned, so a negative delay is written as 0.
    h.delay = std::uint32_t(session.delay < 0 ? 0 : session.delay);
    h.clock = session.clock;
    h.lastLaser = World::lastLaserTime;
    h.lastTorpedo = World::lastTorpedoTime;
    h.interval = checkInterval();
    recorder = ReplayRecorder();
    recorder.begin(h);
    lastClock = session.clock;
    frames = 0;
    // Picks made before begin would otherwise be credited to the first recorded tick.
    picks.outcomes.clear();
}

Picks& Recorder::through(Picks& live)
{
    picks.live = &live;
    picks.outcomes.clear();
    return picks;
}

int Recorder::RecordedPicks::pickAt(int planX, int planY)
{
    const int id = live->pickAt(planX, planY);
    outcomes.push_back(id);
    return id;
}

int Recorder::RecordedPicks::pickInMainView(int planX, int planY, Vector& touch, bool& touched)
{
    const int id = live->pickInMainView(planX, planY, touch, touched);
    outcomes.push_back(id);
    return id;
}

void Recorder::tickStarting(const TickCommands& input, const Session& session)
{
    quitInTick = false;
    if (!recorder.recording())
        return;
    for (const Command& c : input.commands)
        if (c.type == CommandType::QUIT && !quitInTick) {
            quitInTick = true;
            checksumBeforeTick = session.world->checksum();
            scoreBeforeTick = session.ship->score;
        }
}

void Recorder::tickPlayed(const TickCommands& input, const Session& session)
{
    quitInTick = false;   // the tick ran whole: a quit in it closed a page
    if (!recorder.recording())
        return;
    commands.clear();
    for (const Command& c : input.commands)
        if (recordable(c.type))
            commands.push_back(ReplayCommand{std::uint8_t(c.type), c.a, c.b});
    const ReplayAim aim{input.aim.fire, input.aim.target, input.aim.x, input.aim.y};
    // The checksum is computed only on ticks the recorder wants checked; other ticks write 0.
    const std::uint64_t sum = recorder.checksumDue() ? session.world->checksum() : 0;
    // The clock step is the difference from the last tick, so clocks of 1000 and then 1040 write
    // 40.
    recorder.tick(frames, session.clock - lastClock, commands.data(), commands.size(), aim, picks.outcomes.data(),
                  picks.outcomes.size(), sum);
    picks.outcomes.clear();
    lastClock = session.clock;
    frames = 0;
}

std::string Recorder::finish(const Session& session)
{
    if (!recorder.recording())
        return std::string();
    // quitInTick is still set only when the tick stopped at a quit and never reached tickPlayed,
    // so the state saved before that tick is written.
    const std::string bytes = quitInTick ? recorder.finish(frames, scoreBeforeTick, checksumBeforeTick)
                                         : recorder.finish(frames, session.ship->score, session.world->checksum());
    recorder = ReplayRecorder();
    return bytes;
}
