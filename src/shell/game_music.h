#pragma once
#include <cstdint>

#include "audio/music.h"

class Session;
class World;

// The game's music as the shell runs it: the piece the screen on top asks
// for (the title theme, the score in play, the sting at game over), lowered
// while a game holds still, and the score's layers chosen from what happens
// in the world. The World knows nothing of it: the shell reads the world
// here, and hears of big explosions through the effects' listener.

// The score's layers for a moment of play, each from 0 to 1.
struct ScoreLayers {
    float tension = 0.0f;
    float danger = 0.0f;
};

// Distances (world units) at which a hunting alien raises the layers: the
// danger is full within the first and gone beyond the second; the tension
// likewise with the last two.
constexpr float DANGER_NEAR = 30.0f, DANGER_FAR = 60.0f;
constexpr float TENSION_NEAR = 90.0f, TENSION_FAR = 160.0f;
// A hull below these raises the tension, then the danger.
constexpr float HULL_WORRYING = 0.6f, HULL_CRITICAL = 0.3f;
// After a planet bursts, the danger holds this long (seconds).
constexpr float BURST_DANGER_SECONDS = 8.0f;

// Aliens near the ship, its hull, and how long ago a planet burst.
ScoreLayers scoreLayersFor(const World& world, float secondsSinceBigBurst);

// What a screen asks of the music: a piece, and while a game is played the
// session its layers follow (null for none) and whether it holds still.
struct MusicChoice {
    Tune tune = Tune::TITLE;
    const Session* game = nullptr;
    bool lowered = false;
};

class GameMusic {
public:
    // Opens after the effects (it shares their device) at `volume` (0-100),
    // from the music's folder.
    void open(int volume);
    void close();
    // The piece and layers asked for now; the piece is asked of the music
    // once per change (the sting hands over to the title theme by itself).
    void update(const MusicChoice& choice, std::uint32_t now);
    // A planet or an atomic blast bursts: the music ducks, and the danger
    // comes up for a while.
    void bigExplosion(std::uint32_t now);
    void setVolume(int percent) { stream.setVolume(percent); }
    int volume() const { return stream.volume(); }
    Music& music() { return stream; }

private:
    Music stream;
    Tune asked = Tune::NONE;
    std::uint32_t lastBigBurst = 0;
    bool burstHeard = false;
};
