#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

// A recorded game: what it takes to play it again exactly, and checksums of
// the world's state to prove it was.
//
// The file starts with a version line and goes on in binary, little-endian:
//
//   "quox-replay 1\n"
//   rules      varint   the game's version of its rules when recorded
//   system     byte     0 Earth, 1 Jupiter
//   seed       u32      the universe
//   delay      varint   the game delay (ms) as the game began (0 to MAX_REPLAY_DELAY)
//   clock      u32      the launchers' clock as the game began (ms) ...
//   laser      u32      ... and its last bolt's and torpedo's launch times
//   torpedo    u32
//   interval   varint   ticks between checksums (1 to MAX_INTERVAL)
//   ticks      varint   how many ticks follow (1 to MAX_TICKS)
//   the ticks, each:
//     flags    byte     bits 0-1 frames shown since the tick before (3: 3 +
//                       a varint), 2 the clock moved as much as the tick
//                       before (else a varint of ms follows), 3 commands
//                       follow, 4 the aim changed, 5 picks follow, 6 a
//                       checksum follows; bit 7 is never set
//     [frames - 3]      varint
//     [clock step]      varint
//     [commands]        varint count, each a byte type and two zigzag varints
//     [aim]             byte (bit 0 fire, 1 target), zigzag x and y (each
//                       within MAX_REPLAY_AIM of 0)
//     [picks]           varint count, each a zigzag varint: the id picked, -1 none
//     [checksum]        u64
//   trailing   varint   frames shown after the last tick (a game left in
//                       the middle); the final checksum comes after them
//   score      zigzag varint, the final score
//   checksum   u64      the world's checksum after the last tick
//   file sum   u32      FNV-1a of every byte before it
//
// A varint is 7 bits a byte, low first, the top bit saying more follow, at
// most five bytes and never longer than it must be; zigzag maps 0, -1, 1, -2 ... to 0, 1, 2, 3 ... Every tick
// whose number (counted from 1) is a multiple of the interval carries a
// checksum, and only those. The reader refuses, in one line, anything else:
// another magic or format, a file cut short or longer than it says, a file
// sum that does not match, values out of their range, a file over MAX_FILE.
//
// The commands are kept as numbers: what they mean is the game's business,
// and a command type the game does not know is its to refuse.

struct ReplayCommand {
    std::uint8_t type = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    bool operator==(const ReplayCommand& o) const { return type == o.type && a == o.a && b == o.b; }
};

struct ReplayAim {
    bool fire = false;
    bool target = false;
    std::int32_t x = 300, y = 300;
    bool operator==(const ReplayAim& o) const { return fire == o.fire && target == o.target && x == o.x && y == o.y; }
    bool operator!=(const ReplayAim& o) const { return !(*this == o); }
};

struct ReplayTick {
    std::uint32_t frames = 0;       // frames shown since the tick before
    std::uint32_t clockStep = 0;    // ms the launchers' clock moved since the tick before
    std::uint32_t firstCommand = 0, commandCount = 0;   // into Replay::commands
    ReplayAim aim;                  // the aim as the tick began
    std::uint32_t firstPick = 0, pickCount = 0;         // into Replay::picks
    bool checked = false;           // carries a checksum
    std::uint64_t checksum = 0;
};

struct ReplayHeader {
    std::uint32_t rules = 0;
    std::uint8_t system = 0;
    std::uint32_t seed = 0;
    std::uint32_t delay = 25;
    std::uint32_t clock = 0;
    std::uint32_t lastLaser = 0;
    std::uint32_t lastTorpedo = 0;
    std::uint32_t interval = 40;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayTick> ticks;
    std::vector<ReplayCommand> commands;
    std::vector<std::int32_t> picks;
    std::uint32_t trailingFrames = 0;
    std::int64_t score = 0;
    std::uint64_t checksum = 0;
};

constexpr std::size_t MAX_REPLAY_FILE = std::size_t(64) << 20;
constexpr std::uint32_t MAX_REPLAY_TICKS = 1u << 24;
constexpr std::uint32_t MAX_REPLAY_INTERVAL = 1u << 16;
constexpr std::uint32_t MAX_FRAMES_PER_TICK = 1u << 16;
constexpr std::uint32_t MAX_PICKS_PER_TICK = 16;
constexpr std::uint32_t MAX_COMMANDS_PER_TICK = 1u << 16;
// All the frames of a game together (77 hours at 60 a second), so that no
// file can make its playback run for ever.
constexpr std::uint64_t MAX_REPLAY_FRAMES = std::uint64_t(1) << 24;
// Ten seconds a tick: the game's own limit, so a game can be watched.
constexpr std::uint32_t MAX_REPLAY_DELAY = 10000;
// An aim is a point of the 800 x 600 layout, or past it while a button is
// dragged out of the window; far past any window, the sums made of it
// would overflow.
constexpr std::int32_t MAX_REPLAY_AIM = 1 << 20;

// Writes a game as it is played: each tick is encoded as it comes, so the
// recording costs a few bytes appended per tick and no allocation once the
// buffer has grown. `full` says the game outgrew what a replay may hold; the
// recorder then keeps nothing more and has nothing to write.
class ReplayRecorder {
public:
    void begin(const ReplayHeader& header);
    // Whether the next tick carries a checksum: only then is it needed.
    bool checksumDue() const { return (tickCount + 1) % header.interval == 0; }
    // One tick's record; picks are the outcomes of the picks it made, and
    // checksum the world's after it (read only when due).
    void tick(std::uint32_t frames, std::uint32_t clockStep, const ReplayCommand* commands, std::size_t commandCount,
              const ReplayAim& aim, const std::int32_t* picks, std::size_t pickCount, const std::uint64_t checksum);
    // The whole file, with the frames shown since the last tick, the final
    // score and the checksum after those frames.
    std::string finish(std::uint32_t trailingFrames, std::int64_t score, std::uint64_t checksum) const;

    std::uint32_t ticks() const { return tickCount; }
    bool full() const { return overflow; }
    bool recording() const { return started; }

private:
    ReplayHeader header;
    std::string body;
    std::uint32_t tickCount = 0;
    std::uint64_t frameCount = 0;
    std::uint32_t lastStep = 0;
    ReplayAim lastAim;
    bool started = false;
    bool overflow = false;
};

// The file of a replay held whole (the tests and the fuzz target write them
// this way).
std::string formatReplay(const Replay& replay);

struct ReplayParse {
    bool ok = false;
    Replay replay;
    std::string problem;   // one line, when not ok: "cut short at byte 812"
};

// The whole replay, ticks and all: for replays the program makes itself
// (tests, tools), whose size it knows.
ReplayParse parseReplay(const std::string& bytes);

// A replay file checked whole, its ticks left in their bytes and decoded
// one by one as they are played (ReplayTickReader): what a long game costs
// is its file's size, never a table of its ticks.
struct ReplayFile {
    ReplayHeader header;
    std::uint32_t ticks = 0;
    std::uint32_t trailingFrames = 0;
    std::int64_t score = 0;
    std::uint64_t checksum = 0;
    std::bitset<256> commandTypes;   // the kinds of command it holds
    std::string bytes;
    std::size_t ticksAt = 0, ticksEnd = 0;
};

struct ReplayCheck {
    bool ok = false;
    ReplayFile file;
    std::string problem;   // one line, when not ok
};

ReplayCheck checkReplay(std::string bytes);

// Reads a file: the checked replay, or a problem naming what could not be
// read. It looks at what the path is before reading (a folder, a FIFO or a
// device is refused at once) and reads no more than the file's size.
ReplayCheck readReplayFile(const std::string& path);

// Where a reading of the ticks stands, and what the tick before left.
struct ReplayTickCursor {
    std::size_t at = 0;
    std::uint32_t number = 0;
    std::uint32_t lastStep = 0;
    ReplayAim lastAim;
    std::uint64_t frames = 0;
};

// The ticks of a checked file in order. `commands` and `picks` are emptied
// and filled with the tick's own (its firstCommand and firstPick are 0).
// The file must outlive the reader.
class ReplayTickReader {
public:
    explicit ReplayTickReader(const ReplayFile& file);
    // False after the last tick.
    bool next(ReplayTick& tick, std::vector<ReplayCommand>& commands, std::vector<std::int32_t>& picks);

private:
    const ReplayFile* file;
    ReplayTickCursor cursor;
};

// The file sum at the end of a replay, over `size` bytes.
std::uint32_t replayFileSum(const char* data, std::size_t size);

// A name for the replay of a game kept in the best scores, from the game's
// end (UTC seconds), its system and its score: "20240501-140322-earth-12500.replay".
std::string replayFileName(std::int64_t when, bool jupiter, int score);
