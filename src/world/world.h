#pragma once
#include <cstdint>
#include <optional>

#include "entities/alien_world.h"
#include "geometry/vector.h"
#include "platform/clock.h"
#include "world/world_events.h"

#include <functional>

class Entity;
class Ship;

// Everything of one game that lives in space: a fixed table of entities
// indexed by id, the lists that say who shows on the radar, who collides and
// who attracts whom, the current target, the game's textures and the
// game-over flag. The ship is borrowed from the shell.
//
// Ids are indices into `entities` and are not stable: removing an entity
// moves the one with the highest id into the gap. Hold an id only for as long
// as nothing can be removed, or check it with hasEntity.
//
// The table and the lists hold MAX_ENTITIES entries. A world that is full
// refuses new entities: allocIds returns -1 and addEntity deletes what it
// was given, so whoever creates entities must cope with a refusal. Only the
// player's shots find room in a full world: the oldest spam gives way.
//
// Entities see the World only through narrow interfaces: a TargetRegistry
// (whether an entity they hold is still here) and, for the aliens, an
// AlienWorld (the ship's place and the entities they put into play).
// Everything else goes from the World down.
class World : public AlienWorld {
public:
    static constexpr int MAX_ENTITIES = 128;
    static constexpr int TEXTURE_SLOTS = 32;
    static constexpr int MAX_PROTOTYPES = 16;
    // The version of the game's rules: whatever changes what a tick does
    // with the same input (a speed, a damage, a draw of a random number)
    // makes the recorded games play differently, and must count it up.
    // The golden replays under tests/ are recorded again with it.
    static constexpr unsigned RULES_VERSION = 1;

    // A game: loads the textures and builds the universe of `variant`
    // (0 the Earth system, 1 the Jupiter system). With a seed, the random
    // generator starts from it once the prototypes exist (the first game of
    // a run builds them, and they draw numbers too), so the same seed makes
    // the same universe whichever game of the run it is.
    World(bool lowDetail, int variant, Ship* ship, std::optional<unsigned> seed = std::nullopt);
    // An empty world without textures or universe, for code that fills it
    // itself (the tests do).
    explicit World(Ship* ship);
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Container (world.cpp).
    int allocIds(int n);              // first of n new ids, or -1 when they do not fit
    int addEntity(Entity* e);         // stores e under a new id; full: deletes e, -1
    bool hasEntity(int id) const;     // 0 <= id < entityCount
    void addToRadar(Entity* e);
    void addCollider(Entity* e);
    void addPlanet(Entity* e);
    void removeFromRadar(Entity* e);
    void removeCollider(Entity* e);
    void removePlanet(Entity* e);
    int indexOf(const Entity* e) const;
    void removeEntity(int id);

    // Queries (world.cpp).
    Vector positionOf(int id) const;
    Vector offsetToShip(const Entity* e) const override;
    Vector randomPosition() const override;
    Entity* target() const;
    void setTarget(const Entity* e);
    void setTargetId(int id);
    int radarToId(int i) const;
    void targetFromRadar(int i);
    bool contains(const Entity* e) const;
    // e is still in the world and is the same entity as when `serial` was
    // taken from it; e is only read when it is in the table (weapons.cpp).
    bool holds(const Entity* e, std::uint64_t serial) const override;
    void radarEntries(int& count, Entity**& list);
    bool isGameOver() const { return gameOver; }

    // A digest of everything that decides what the world does next: every
    // entity's state bit for bit, the lists, the target, the ship, the
    // launchers' times and the random generator (checksum.cpp). Two games
    // that agree on it tick on alike; a replay compares it with the one
    // its recording took.
    std::uint64_t checksum() const;

    // The tick (step.cpp). `message` is set to a text with static lifetime
    // when step returns true.
    bool step(const char*& message);
    void applyGravity();
    bool collidePairs();
    bool checkShipCollision(Entity*& hit);
    void damageEntity(float amount, Entity* e);
    void hitShip(float damage);

    // The frame (drawing.cpp). describe hands out the target's name, its
    // range (a buffer shared by all calls) and its hull fraction.
    void draw(bool picking);
    void describe(const Entity* e, const char*& name, const char*& range, float& hull) const;
    void tractor(int id);
    // Moves every entity's per-frame effects on by one shown frame.
    void advanceFrame();

    // Player weapons, alien services, hatching and the prototypes are
    // written with the entities they create (weapons.cpp, aliens.cpp,
    // hatching.cpp, prototypes.cpp).
    void fireLaser(Vector direction);
    void fireTorpedo(int id, Vector direction);
    void locate(Entity* entity);      // puts a Selector on the entity
    // The aliens' fire and hatching: a full world makes nothing, and an egg
    // it cannot hatch stays as it was (aliens.cpp, hatching.cpp).
    void fireAlienShot(Vector origin, Vector direction) override;
    void dropSpam(Vector position) override;
    bool hatch(Entity* egg) override;
    // The prototypes: built by the first game of the run, released once
    // when the program ends (prototypes.cpp).
    static void buildPrototypes(bool lowDetail);
    static void releasePrototypes();

    // Textures (textures.cpp).
    bool loadTexture(const char* fileName, int slot);

    // Orbits about +z in the x-y plane (generation.cpp).
    static Vector orbitPosition(float angle, float radius);
    static Vector orbitDirection(float angle);

    // Who hears of the world's events; never null (a listener that ignores
    // them all when nobody is connected).
    WorldEvents* events = &nobodyListens;
    static inline WorldEvents nobodyListens;

    // The launchers' clock: the real one in play, the recorded times when a
    // replay plays the game again; a game's session gives the time its tick
    // began.
    std::function<std::uint32_t()> clock = tickCount;

    int targetId = -1;
    int tractorId = -1;
    bool skipOutOfView = true;        // draw skips what the view cannot show
    bool gameOver = false;
    bool lowDetail = true;
    float extent[3] = {250.0f, 250.0f, 250.0f};
    int textureCount = 0;
    int entityCount = 0;
    Ship* ship = nullptr;
    Entity* entities[MAX_ENTITIES] = {};
    int radarCount = 0;
    Entity* radarList[MAX_ENTITIES] = {};
    int colliderCount = 0;
    Entity* colliders[MAX_ENTITIES] = {};
    int planetCount = 0;
    Entity* planets[MAX_ENTITIES] = {};
    unsigned int* textures = nullptr;   // TEXTURE_SLOTS GL names; none in an empty world

    // A launch needs strictly more than this many ms since the last one.
    static constexpr std::uint32_t LASER_INTERVAL = 225;
    static constexpr std::uint32_t TORPEDO_INTERVAL = 1000;
    // Launch times that count as long ago: the clock starts at 0 with the
    // program, so a full interval before that leaves both launchers rested
    // from the first millisecond on.
    static constexpr std::uint32_t LASER_RESTED = std::uint32_t(0) - LASER_INTERVAL - 1;
    static constexpr std::uint32_t TORPEDO_RESTED = std::uint32_t(0) - TORPEDO_INTERVAL - 1;

    // Shared by every game of the run: launch times of the last bolt and
    // torpedo (ms), and the prototypes, built by the first world and kept
    // until the program ends. A released table stays built: the classes keep
    // what the prototypes made.
    static inline std::uint32_t lastLaserTime = LASER_RESTED;
    static inline std::uint32_t lastTorpedoTime = TORPEDO_RESTED;
    static inline Entity* prototypes[MAX_PROTOTYPES] = {};
    static inline int prototypeCount = 0;
    static inline bool prototypesBuilt = false;

    // Which bodies a universe has; set from the variant by the constructor.
    struct BuildFlags {
        bool earth = false;
        bool plaid = false;
        bool jupiter = false;
        bool io = false;
        bool europa = false;
        bool callisto = false;
        bool ganymede = false;
    };
    static BuildFlags buildFlagsFor(int variant);

private:
    bool makeRoomForShot();
    void updateEntities();
    const char* touchShip(Entity* hit);
    void wreckShip();
    void loadTextures(const BuildFlags& flags);
    void generate(const BuildFlags& flags);
    static bool appendTo(Entity** list, int& count, Entity* e);
    static void removeFrom(Entity** list, int& count, const Entity* e);
};
