#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sf_private_tag;

// The pieces of the game's music, one file each in music/ (made by the
// build's music generator, tools/sounds/music).
enum class Tune { TITLE, PLAY, GAME_OVER, NONE };
constexpr int TUNE_COUNT = int(Tune::NONE);

// The file's name without folder and extension: "score" for music/score.ogg.
const char* tuneName(Tune t);

// The game's music, streamed: a thread of its own reads the playing piece
// from its file a little at a time, mixes it in software (the piece that
// fades out, the one that fades in, the layers of the score at the levels
// asked for) and keeps a few buffers queued on one OpenAL source of its
// own. The game only says what should play; nothing here waits on a file
// while the game draws.
//
// The score is one file of four channels: a calm bed (left, right), then
// a tension and a danger layer heard in the middle. All three run in step,
// so raising a layer brings in more of the same music, never another tune.
//
// It shares the effects' device: open() after Audio::open(), close() before
// Audio::close(). The listener's gain (the effects' mute) silences it too.
// Missing or damaged pieces are named in one line each and stay silent.
//
// The thread sleeps until there is work: until the queue has room, a
// level is on its way somewhere, or the game asks for something. A device
// that goes away stops it until close(); the pieces keep their place, so
// an open() on the device that comes back goes on from where they were.
class Music {
public:
    // How long a change of piece takes (the old one fades out as the new one
    // comes in), and how long a layer takes to come and go, in seconds.
    static constexpr float CROSSFADE_SECONDS = 1.5f;
    static constexpr float LAYER_FADE_SECONDS = 1.5f;
    // The music's level while the game is paused, and under a big
    // explosion, as a share of its own.
    static constexpr float PAUSED_LEVEL = 0.3f;
    static constexpr float DUCKED_LEVEL = 0.6f;
    static constexpr int DEFAULT_VOLUME = 70;

    // The piece and the crossfade are mixed below full scale: a loud
    // overlap is turned down rather than clipped.
    static constexpr float CEILING = 0.89f;   // -1 dBFS

    Music() = default;
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Looks at every piece in `folder` and starts the stream. Needs the
    // effects' OpenAL context current; false without one.
    bool open(const std::string& folder);
    void close();
    bool isOpen() const { return running; }
    int tunesFound() const;

    // Crossfades to `t` from its start; asking for the piece already playing
    // changes nothing. A piece that does not loop (the game-over sting) is
    // followed by the title theme. NONE fades everything out.
    void play(Tune t);
    Tune playing() const;

    // The score is written in SCORE_PHRASES phrases of equal length; each
    // game starts it at the one its seed chooses, so games do not all open
    // alike. Taken the next time the score is asked for.
    static constexpr int SCORE_PHRASES = 8;
    static int startPhrase(unsigned seed) { return int((seed * 2654435761u) >> 29); }
    void setSeed(unsigned seed);

    // The score's upper layers, each from 0 (out) to 1 (full), reached over
    // LAYER_FADE_SECONDS.
    void setLayers(float tension, float danger);

    // 0 to 100; 0 is silence. The level follows the square of it, which the
    // ear hears as an even step.
    void setVolume(int percent);
    int volume() const { return volumePercent; }

    // Paused, the music goes on lower; resumed, it comes back.
    void setLowered(bool lowered);

    // A big explosion: the music drops a little at once and comes back over
    // a second or two, so the blast stays readable.
    void duck();

    // For the tests: how many frames the stream has mixed, how often its
    // thread woke, whether it saw its device go; and a stream made slow on
    // purpose (each wake-up's mixing takes `ms` longer), as on a machine
    // too busy to keep up.
    long long framesMixed() const { return mixed; }
    int wakeUps() const { return wakes; }
    bool deviceLost() const { return lost; }
    void slowDown(int ms) { slowMs = ms; }

private:
    // One piece as it streams: its file, where its level is and where it goes.
    struct Deck {
        Tune tune = Tune::NONE;
        sf_private_tag* file = nullptr;
        int channels = 2;
        float gain = 0.0f, target = 1.0f;   // the fade's progress, 0 to 1
        bool ended = false;
        void read(float* out, int n);
    };
    struct Wanted {
        Tune tune;
        int phrase;
        float tension, danger, level;
        bool levelMoving;
    };
    void run();
    Wanted take(std::chrono::steady_clock::time_point now);
    bool feed(const Wanted& w, float& level, float dt);
    void mixBlock(const Wanted& w, float* out);
    void queue(const std::vector<float>& blocks, int count, bool restart);
    std::chrono::steady_clock::duration untilRoom() const;

    std::string folder;
    bool found[TUNE_COUNT] = {};
    bool running = false;
    unsigned int source = 0;
    static constexpr int BUFFERS = 8;
    unsigned int buffers[BUFFERS] = {};

    // Asked for by the game, read by the stream's thread.
    mutable std::mutex lock;
    std::condition_variable wake;
    bool quitting = false;
    Tune wanted = Tune::NONE;
    Tune current = Tune::NONE;
    unsigned seed = 0;
    float tensionWanted = 0.0f, dangerWanted = 0.0f;
    int volumePercent = DEFAULT_VOLUME;
    bool lowered = false;
    unsigned asked = 0;   // one more with every call above: the thread's cue
    std::chrono::steady_clock::time_point duckedAt;
    std::thread thread;

    // The stream's own, kept while the device is away.
    std::vector<Deck> decks;
    float tension = 0.0f, danger = 0.0f;   // the layers' levels as mixed
    float limit = 1.0f;                    // the ceiling's gain as mixed
    bool floats = false;                   // the device takes float samples
    std::vector<unsigned int> idle;

    std::atomic<long long> mixed{0};
    std::atomic<int> wakes{0};
    std::atomic<bool> lost{false};
    std::atomic<int> slowMs{0};
};
