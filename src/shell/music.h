#pragma once

class Music;
class World;

// The game's music as the shell runs it: the title theme on the title
// pages, the score in play, the sting at game over, and the score's layers
// chosen from what happens in the world. The World knows nothing of it: the
// shell reads the world here, and hears of big explosions through the
// effects' listener.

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

// Opens after the effects (it shares their device) at `volume` (0-100).
void openMusic(int volume);
void closeMusic();

// Once per shown frame: the piece for the shell's state (title, play, game
// over), lowered while paused, the layers from the world.
void updateMusic();

// A planet or an atomic blast bursts: the music ducks, and the danger
// comes up for a while.
void bigExplosion();

// The music's own volume, 0 to 100 (the settings keep it).
void setMusicVolume(int percent);
int musicVolume();

// The music itself, for the tests.
Music& gameMusic();
