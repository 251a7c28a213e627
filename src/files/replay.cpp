/*
 * Writes and checks a compact binary record of one game: a header, one encoded tick per game step,
 * then the trailing frames, the score, a game checksum and a 32-bit sum over every byte before it.
 * ReplayRecorder appends ticks to a body while the game runs and finish puts the header in front
 * and closes the file; formatReplay writes a whole parsed Replay through the same putHeader,
 * putTick and closeFile. checkReplay verifies the magic, the sum, the header ranges and every tick
 * through Reader and readTick; ReplayTickReader and parseReplay then walk the checked bytes again.
 * Ticks are delta-coded, so writer and reader must both start from lastStep = header.delay and a
 * default aim.
 */
#include "files/replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The full magic carries the format number; the stem alone lets a replay of another format be told
// apart from a file that is no replay at all.
const char MAGIC[] = "quox-replay 1\n";
constexpr std::size_t MAGIC_SIZE = sizeof MAGIC - 1;
const char MAGIC_STEM[] = "quox-replay ";

// The low two bits hold a tick's frame count 0 to 2; the value 3 means a varint with frames - 3
// follows. Bit 7 is never written and a reader refuses it.
enum TickFlag : unsigned {
    FRAMES_MASK = 3,
    SAME_STEP = 1u << 2,
    COMMANDS = 1u << 3,
    AIM = 1u << 4,
    PICKS = 1u << 5,
    CHECKSUM = 1u << 6,
    UNUSED = 1u << 7,
};

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 is written 0xAC
// 0x02, and any 32-bit value takes one to five bytes.
void putVarint(std::string& out, std::uint32_t v)
{
    while (v >= 0x80) {
        out.push_back(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

// Maps signed to unsigned so that small magnitudes stay short: 0 to 0, -1 to 1, 1 to 2, -2 to 3;
// unzigzag undoes it.
std::uint32_t zigzag(std::int32_t v) { return (std::uint32_t(v) << 1) ^ std::uint32_t(v >> 31); }
std::int32_t unzigzag(std::uint32_t v) { return std::int32_t(v >> 1) ^ -std::int32_t(v & 1); }

void putSigned(std::string& out, std::int32_t v) { putVarint(out, zigzag(v)); }

// Little-endian, lowest byte first, exactly `bytes` bytes whatever the value.
void putFixed(std::string& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

}  // namespace

// A byte-by-byte xor-and-multiply hash; closeFile appends it over everything before it, magic
// included, and checkReplay recomputes it over all but the last four bytes.
std::uint32_t replayFileSum(const char* data, std::size_t size)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 16777619u;
    }
    return h;
}

namespace {

// The field order here is the order checkReplay reads them in; system takes one byte, seed and the
// three clock fields four little-endian bytes each, the rest varints, with the tick count last.
void putHeader(std::string& out, const ReplayHeader& h, std::uint32_t ticks)
{
    out.append(MAGIC, MAGIC_SIZE);
    putVarint(out, h.rules);
    out.push_back(char(h.system));
    putFixed(out, h.seed, 4);
    putVarint(out, h.delay);
    putFixed(out, h.clock, 4);
    putFixed(out, h.lastLaser, 4);
    putFixed(out, h.lastTorpedo, 4);
    putVarint(out, h.interval);
    putVarint(out, ticks);
}

// One tick, as the recorder and formatReplay both write it. lastStep and
// lastAim carry what the tick before left.
void putTick(std::string& out, std::uint32_t frames, std::uint32_t clockStep, const ReplayCommand* commands,
             std::size_t commandCount, const ReplayAim& aim, const std::int32_t* picks, std::size_t pickCount,
             const std::uint64_t* checksum, std::uint32_t& lastStep, ReplayAim& lastAim)
{
    // Frames 1 gives low bits 1 and nothing more; frames 5 gives low bits 3 and a varint 2 after
    // the flags byte.
    unsigned flags = frames < 3 ? frames : 3;
    // A step equal to the previous tick's costs no bytes at all, only this flag.
    if (clockStep == lastStep)
        flags |= SAME_STEP;
    if (commandCount > 0)
        flags |= COMMANDS;
    if (aim != lastAim)
        flags |= AIM;
    if (pickCount > 0)
        flags |= PICKS;
    if (checksum)
        flags |= CHECKSUM;
    // Everything after the flags byte follows in a fixed order (extra frames, step, commands, aim,
    // picks, checksum) that readTick reads in the same order.
    out.push_back(char(flags));
    if (frames >= 3)
        putVarint(out, frames - 3);
    if (!(flags & SAME_STEP))
        putVarint(out, clockStep);
    if (flags & COMMANDS) {
        putVarint(out, std::uint32_t(commandCount));
        for (std::size_t i = 0; i < commandCount; ++i) {
            out.push_back(char(commands[i].type));
            putSigned(out, commands[i].a);
            putSigned(out, commands[i].b);
        }
    }
    if (flags & AIM) {
        out.push_back(char((aim.fire ? 1 : 0) | (aim.target ? 2 : 0)));
        putSigned(out, aim.x);
        putSigned(out, aim.y);
    }
    if (flags & PICKS) {
        putVarint(out, std::uint32_t(pickCount));
        for (std::size_t i = 0; i < pickCount; ++i)
            putSigned(out, picks[i]);
    }
    if (checksum)
        putFixed(out, *checksum, 8);
    // The next tick compares against this one, so the recorder and formatReplay must each keep
    // their own state from the first tick on.
    lastStep = clockStep;
    lastAim = aim;
}

// Takes the string by value and hands it back with the end fields and the sum appended; the sum
// must come last because it covers every byte written before it.
std::string closeFile(std::string out, std::uint32_t trailingFrames, std::int64_t score, std::uint64_t checksum)
{
    putVarint(out, trailingFrames);
    // The score is an int in the game; the file keeps 32 bits of it.
    putSigned(out, std::int32_t(score));
    putFixed(out, checksum, 8);
    putFixed(out, replayFileSum(out.data(), out.size()), 4);
    return out;
}

// Reads the body; every read says where it failed, and the first failure
// is the one reported.
class Reader {
public:
    // Starts just past the magic; `end` stops before the trailing sum, so no read can take the
    // sum's bytes as data.
    Reader(const std::string& bytes, std::size_t end) : data(bytes), end(end) {}

    bool varint(std::uint32_t& v, const char* what)
    {
        v = 0;
        for (int i = 0; i < 5; ++i) {
            unsigned char b = 0;
            if (!byte(b, what))
                return false;
            // A fifth byte may only carry bits 28 to 31; a larger value would overflow 32 bits,
            // and a set continuation bit is caught here too.
            if (i == 4 && b > 0x0f)
                return fail(std::string(what) + " too large");
            v |= std::uint32_t(b & 0x7f) << (7 * i);
            // A last byte of zero after others means a shorter form existed (0x80 0x00 for 0), so
            // only the shortest encoding of each number is accepted.
            if (!(b & 0x80)) {
                // One way to write each number: a file reads back to itself.
                if (i > 0 && b == 0)
                    return fail(std::string(what) + " written too long");
                return true;
            }
        }
        return fail(std::string(what) + " too large");
    }
    bool signedVarint(std::int32_t& v, const char* what)
    {
        std::uint32_t u = 0;
        if (!varint(u, what))
            return false;
        v = unzigzag(u);
        return true;
    }
    bool fixed(std::uint64_t& v, int bytes, const char* what)
    {
        v = 0;
        for (int i = 0; i < bytes; ++i) {
            unsigned char b = 0;
            if (!byte(b, what))
                return false;
            v |= std::uint64_t(b) << (8 * i);
        }
        return true;
    }
    bool fixed32(std::uint32_t& v, const char* what)
    {
        std::uint64_t w = 0;
        if (!fixed(w, 4, what))
            return false;
        v = std::uint32_t(w);
        return true;
    }
    // Each byte is bounds-checked against `end`, and a failure names the field and the offset
    // where the data ran out.
    bool byte(unsigned char& b, const char* what)
    {
        if (at >= end)
            return fail(std::string("cut short in ") + what + " at byte " + std::to_string(at));
        b = static_cast<unsigned char>(data[at++]);
        return true;
    }
    // Keeps only the first problem and always returns false, so callers can write `return
    // fail(...)`.
    bool fail(const std::string& why)
    {
        if (problem.empty())
            problem = why;
        return false;
    }
    // Zero rather than a wrapped value once `at` has reached or passed `end`.
    std::size_t left() const { return at < end ? end - at : 0; }

    const std::string& data;
    std::size_t at = MAGIC_SIZE;
    std::size_t end;
    std::string problem;
};

// Decodes one tick with the same delta state putTick keeps; `number` counts from 1 and decides
// where a checksum is due, and `frames` accumulates the total over all ticks.
bool readTick(Reader& in, std::uint32_t interval, std::uint32_t number, std::uint32_t& lastStep, ReplayAim& lastAim,
              std::uint64_t& frames, ReplayTick& t, std::vector<ReplayCommand>& commands,
              std::vector<std::int32_t>& picks)
{
    // Named only when something is wrong: the checks run on every tick.
    auto bad = [&](const char* why) { return in.fail("tick " + std::to_string(number) + ": " + why); };
    unsigned char flags = 0;
    if (!in.byte(flags, "a tick"))
        return false;
    if (flags & UNUSED)
        return bad("unknown flags");
    t = ReplayTick();
    t.frames = flags & FRAMES_MASK;
    if (t.frames == 3) {
        std::uint32_t more = 0;
        if (!in.varint(more, "frames"))
            return false;
        // Comparing `more` before adding keeps a huge varint from wrapping the sum past the limit.
        if (more > MAX_FRAMES_PER_TICK - 3)
            return bad("too many frames");
        t.frames += more;
    }
    // The running total is 64-bit, so even many ticks at the per-tick maximum cannot wrap before
    // the total limit is checked.
    frames += t.frames;
    if (frames > MAX_REPLAY_FRAMES)
        return bad("too many frames in all");
    t.clockStep = lastStep;
    if (!(flags & SAME_STEP)) {
        if (!in.varint(t.clockStep, "a clock step"))
            return false;
        // A writer would have set SAME_STEP instead, so a repeated step written out is a second
        // encoding of the same tick and is refused.
        if (t.clockStep == lastStep)
            return bad("a clock step written out that repeats");
    }
    // Commands of all ticks share one vector; a tick records where its own run starts and how long
    // it is.
    t.firstCommand = std::uint32_t(commands.size());
    if (flags & COMMANDS) {
        std::uint32_t count = 0;
        if (!in.varint(count, "a command count"))
            return false;
        // Three bytes at least each: a count beyond what is left is a lie.
        if (count == 0 || count > MAX_COMMANDS_PER_TICK || count > in.left() / 3)
            return bad("bad command count");
        for (std::uint32_t i = 0; i < count; ++i) {
            ReplayCommand c;
            unsigned char type = 0;
            if (!in.byte(type, "a command") || !in.signedVarint(c.a, "a command") || !in.signedVarint(c.b, "a command"))
                return false;
            if (type == 0)
                return bad("command of no type");
            c.type = type;
            commands.push_back(c);
        }
        t.commandCount = count;
    }
    t.aim = lastAim;
    if (flags & AIM) {
        unsigned char buttons = 0;
        if (!in.byte(buttons, "the aim") || !in.signedVarint(t.aim.x, "the aim") || !in.signedVarint(t.aim.y, "the aim"))
            return false;
        // Only the fire bit and the target bit exist; any higher bit is refused.
        if (buttons > 3)
            return bad("unknown buttons");
        t.aim.fire = buttons & 1;
        t.aim.target = buttons & 2;
        if (t.aim.x < -MAX_REPLAY_AIM || t.aim.x > MAX_REPLAY_AIM || t.aim.y < -MAX_REPLAY_AIM ||
            t.aim.y > MAX_REPLAY_AIM)
            return bad("aim out of range");
        // Refused for the same reason as a repeated clock step: an unchanged aim is never written.
        if (t.aim == lastAim)
            return bad("an aim that did not change");
    }
    t.firstPick = std::uint32_t(picks.size());
    if (flags & PICKS) {
        std::uint32_t count = 0;
        if (!in.varint(count, "a pick count"))
            return false;
        if (count == 0 || count > MAX_PICKS_PER_TICK)
            return bad("bad pick count");
        for (std::uint32_t i = 0; i < count; ++i) {
            std::int32_t id = 0;
            if (!in.signedVarint(id, "a pick"))
                return false;
            // -1 and all non-negative ids are accepted; anything below -1 is refused.
            if (id < -1)
                return bad("bad pick");
            picks.push_back(id);
        }
        t.pickCount = count;
    }
    // With interval 10 a checksum is due on ticks 10, 20, 30 and so on; with interval 1 on every
    // tick. Its presence must match exactly, in both directions.
    const bool due = number % interval == 0;
    if (bool(flags & CHECKSUM) != due)
        return bad(due ? "checksum missing" : "checksum out of place");
    t.checked = due;
    if (due && !in.fixed(t.checksum, 8, "a checksum"))
        return false;
    // The delta state moves on only after the whole tick has been read successfully.
    lastStep = t.clockStep;
    lastAim = t.aim;
    return true;
}

}  // namespace

// Resets every per-recording field, so one recorder can record game after game.
void ReplayRecorder::begin(const ReplayHeader& h)
{
    header = h;
    // An interval of zero would make the modulo in readTick divide by zero and checkReplay refuses
    // it, so the header is forced to 1.
    if (header.interval == 0)
        header.interval = 1;
    body.clear();
    tickCount = 0;
    frameCount = 0;
    // The same starting state firstTick gives a reader, so the first tick's step is compared
    // against the game delay on both sides.
    lastStep = header.delay;
    lastAim = ReplayAim();
    started = true;
    overflow = false;
}

void ReplayRecorder::tick(std::uint32_t frames, std::uint32_t clockStep, const ReplayCommand* commands,
                          std::size_t commandCount, const ReplayAim& aim, const std::int32_t* picks,
                          std::size_t pickCount, std::uint64_t checksum)
{
    // Before begin, or once any limit has been passed, ticks are dropped without a trace.
    if (!started || overflow)
        return;
    frameCount += frames;
    // Every limit the reader enforces is checked before writing, and the body is kept 4096 bytes
    // short of the file limit to leave room for the header and the end. Once over a limit, the
    // body and its memory are released and finish can only return an empty string.
    if (tickCount + 1 > MAX_REPLAY_TICKS || frames > MAX_FRAMES_PER_TICK || frameCount > MAX_REPLAY_FRAMES ||
        commandCount > MAX_COMMANDS_PER_TICK || pickCount > MAX_PICKS_PER_TICK ||
        body.size() > MAX_REPLAY_FILE - 4096) {
        overflow = true;
        body.clear();
        body.shrink_to_fit();
        return;
    }
    const bool due = checksumDue();
    putTick(body, frames, clockStep, commands, commandCount, aim, picks, pickCount, due ? &checksum : nullptr,
            lastStep, lastAim);
    ++tickCount;
}

std::string ReplayRecorder::finish(std::uint32_t trailingFrames, std::int64_t score, std::uint64_t checksum) const
{
    // An empty string means no replay; zero ticks is refused here because checkReplay refuses a
    // file without ticks.
    if (!started || overflow || tickCount == 0 || trailingFrames > MAX_FRAMES_PER_TICK)
        return std::string();
    std::string out;
    // Room for the header and the end fields beside the body.
    out.reserve(body.size() + 64);
    putHeader(out, header, tickCount);
    out += body;
    return closeFile(std::move(out), trailingFrames, score, checksum);
}

// Encodes through the same helpers as the recorder from the same starting state; because the
// reader accepts only one encoding of each tick, a file parsed and formatted again reads back to
// the same ticks.
std::string formatReplay(const Replay& r)
{
    std::string out;
    putHeader(out, r.header, std::uint32_t(r.ticks.size()));
    std::uint32_t lastStep = r.header.delay;
    ReplayAim lastAim;
    for (const ReplayTick& t : r.ticks)
        putTick(out, t.frames, t.clockStep, r.commands.data() + t.firstCommand, t.commandCount, t.aim,
                r.picks.data() + t.firstPick, t.pickCount, t.checked ? &t.checksum : nullptr, lastStep, lastAim);
    return closeFile(std::move(out), r.trailingFrames, r.score, r.checksum);
}

namespace {

// A cursor at the first tick, with the initial delta state the writers start from.
ReplayTickCursor firstTick(const ReplayFile& file)
{
    ReplayTickCursor cursor;
    cursor.at = file.ticksAt;
    cursor.lastStep = file.header.delay;
    return cursor;
}

// The next tick of a checked file; its commands and picks are appended.
bool readNextTick(const ReplayFile& file, ReplayTickCursor& cursor, ReplayTick& tick, std::vector<ReplayCommand>& commands,
                  std::vector<std::int32_t>& picks, std::string* problem)
{
    // A fresh Reader each call, resumed at the cursor's offset and ending before the trailing sum.
    Reader in(file.bytes, file.ticksEnd);
    in.at = cursor.at;
    // The number is incremented before reading, so the first tick is number 1, as the checksum
    // rule in readTick expects.
    if (!readTick(in, file.header.interval, ++cursor.number, cursor.lastStep, cursor.lastAim, cursor.frames, tick,
                  commands, picks)) {
        if (problem)
            *problem = in.problem;
        return false;
    }
    // The cursor moves on only after a successful read; after a failure it stays at the failing
    // tick.
    cursor.at = in.at;
    return true;
}

}  // namespace

// Takes the bytes by value and moves them into the result, so a checked file owns its own copy.
ReplayCheck checkReplay(std::string bytes)
{
    ReplayCheck result;
    // A refused result keeps its message but holds an empty file, never part of the bytes.
    auto refuse = [&](const std::string& why) {
        result.problem = why;
        result.file = ReplayFile();
        return std::move(result);
    };
    if (bytes.size() > MAX_REPLAY_FILE)
        return refuse("too large (" + std::to_string(bytes.size()) + " bytes)");
    // The stem is tested first, so a replay of another format gets its own message instead of
    // being called no replay.
    if (bytes.compare(0, sizeof MAGIC_STEM - 1, MAGIC_STEM) != 0)
        return refuse("not a Quox replay");
    if (bytes.compare(0, MAGIC_SIZE, MAGIC) != 0)
        return refuse("a replay format this game does not know");
    // The file sum first: a damaged file says so rather than whatever its
    // damage happens to look like.
    if (bytes.size() < MAGIC_SIZE + 4)
        return refuse("cut short");
    // The sum sits in the last four bytes, little-endian, exactly as putFixed wrote it.
    const std::size_t sumAt = bytes.size() - 4;
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= std::uint32_t(static_cast<unsigned char>(bytes[sumAt + std::size_t(i)])) << (8 * i);
    if (stored != replayFileSum(bytes.data(), sumAt))
        return refuse("damaged or cut short (its sum does not match)");

    ReplayFile& f = result.file;
    f.bytes = std::move(bytes);
    Reader in(f.bytes, sumAt);
    ReplayHeader& h = f.header;
    unsigned char system = 0;
    if (!in.varint(h.rules, "the header") || !in.byte(system, "the header") || !in.fixed32(h.seed, "the header") ||
        !in.varint(h.delay, "the header") || !in.fixed32(h.clock, "the header") ||
        !in.fixed32(h.lastLaser, "the header") || !in.fixed32(h.lastTorpedo, "the header") ||
        !in.varint(h.interval, "the header") || !in.varint(f.ticks, "the header"))
        return refuse(in.problem);
    // Only systems 0 and 1 are accepted.
    if (system > 1)
        return refuse("unknown star system " + std::to_string(system));
    h.system = system;
    if (h.delay > MAX_REPLAY_DELAY)
        return refuse("game delay " + std::to_string(h.delay) + " ms out of range");
    if (h.interval == 0 || h.interval > MAX_REPLAY_INTERVAL)
        return refuse("bad checksum interval " + std::to_string(h.interval));
    // A tick takes a byte at least.
    if (f.ticks == 0 || f.ticks > MAX_REPLAY_TICKS || f.ticks > in.left())
        return refuse("bad tick count " + std::to_string(f.ticks));
    // Where the first tick starts; each later reader resumes from this offset.
    f.ticksAt = in.at;
    f.ticksEnd = sumAt;
    // Every tick read once, keeping nothing but the kinds of command: what
    // a long game costs is its file, not a table of its ticks.
    ReplayTickCursor cursor = firstTick(f);
    ReplayTick tick;
    std::vector<ReplayCommand> commands;
    std::vector<std::int32_t> picks;
    std::string problem;
    // Every tick is decoded once, the buffers being cleared each time, so only the set of command
    // types outlives this loop.
    for (std::uint32_t n = 1; n <= f.ticks; ++n) {
        commands.clear();
        picks.clear();
        if (!readNextTick(f, cursor, tick, commands, picks, &problem))
            return refuse(problem);
        for (const ReplayCommand& c : commands)
            f.commandTypes.set(c.type);
    }
    // The outer reader continues at the end of the last tick to read the end fields.
    in.at = cursor.at;
    std::int32_t score = 0;
    if (!in.varint(f.trailingFrames, "the end") || !in.signedVarint(score, "the end") ||
        !in.fixed(f.checksum, 8, "the end"))
        return refuse(in.problem);
    if (f.trailingFrames > MAX_FRAMES_PER_TICK)
        return refuse("too many frames at the end");
    f.score = score;
    // Bytes left between the checksum and the sum are refused, so a file has exactly one accepted
    // layout.
    if (in.left() != 0)
        return refuse(std::to_string(in.left()) + (in.left() == 1 ? " byte" : " bytes") + " after the end");
    result.ok = true;
    return result;
}

// Keeps a pointer to the file, which must be a checked one and outlive the reader.
ReplayTickReader::ReplayTickReader(const ReplayFile& file) : file(&file), cursor(firstTick(file)) {}

bool ReplayTickReader::next(ReplayTick& tick, std::vector<ReplayCommand>& commands, std::vector<std::int32_t>& picks)
{
    commands.clear();
    picks.clear();
    // Stops after the tick count the header gave.
    if (cursor.number >= file->ticks)
        return false;
    return readNextTick(*file, cursor, tick, commands, picks, nullptr);
}

// Checks the whole file first, then decodes it a second time into a full Replay with every tick
// kept.
ReplayParse parseReplay(const std::string& bytes)
{
    ReplayParse result;
    ReplayCheck check = checkReplay(bytes);
    if (!check.ok) {
        result.problem = std::move(check.problem);
        return result;
    }
    const ReplayFile& f = check.file;
    Replay& r = result.replay;
    r.header = f.header;
    r.trailingFrames = f.trailingFrames;
    r.score = f.score;
    r.checksum = f.checksum;
    r.ticks.reserve(f.ticks);
    ReplayTickCursor cursor = firstTick(f);
    ReplayTick tick;
    // The file has already been checked, so the count in the header bounds the loop and a read
    // here is not expected to fail.
    while (cursor.number < f.ticks && readNextTick(f, cursor, tick, r.commands, r.picks, nullptr))
        r.ticks.push_back(tick);
    result.ok = true;
    return result;
}

ReplayCheck readReplayFile(const std::string& path)
{
    ReplayCheck result;
    auto refuse = [&](const std::string& why) {
        result.problem = why;
        return std::move(result);
    };
    // Opened without waiting and looked at before a byte is read: a FIFO
    // or a device would otherwise hold the game for as long as it likes.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(std::strerror(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return refuse(std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return refuse(S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file");
    }
    // The size is checked before any memory is taken, so a large file never costs its size.
    if (std::uint64_t(info.st_size) > MAX_REPLAY_FILE) {
        close(fd);
        return refuse("too large (over " + std::to_string(MAX_REPLAY_FILE >> 20) + " MiB)");
    }
    // No more than the file holds, so a claim inside it cannot make the
    // reader take more; a file that changes while read is refused.
    std::string bytes(std::size_t(info.st_size), '\0');
    std::size_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        got += std::size_t(n);
    }
    // One more byte read after the expected size tells a file that grew; a short count means one
    // that shrank.
    char more = 0;
    const bool grew = !failed && got == bytes.size() && read(fd, &more, 1) > 0;
    close(fd);
    if (failed)
        return refuse("could not be read");
    if (got != bytes.size() || grew)
        return refuse("changed while it was read");
    return checkReplay(std::move(bytes));
}

// The stamp is the time in UTC, so names sort by time; if the time cannot be converted the stamp
// stays "0", giving a name such as "0-earth-1200.replay".
std::string replayFileName(std::int64_t when, bool jupiter, int score)
{
    std::time_t t = std::time_t(when);
    std::tm parts{};
    char stamp[32] = "0";
    if (gmtime_r(&t, &parts))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    return std::string(stamp) + (jupiter ? "-jupiter-" : "-earth-") + std::to_string(score) + ".replay";
}
