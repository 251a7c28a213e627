// Hatching: an egg that has pulsed enough is replaced by a new creature,
// chosen at random, which may be another egg.
#include "world/world.h"

#include <cstdlib>
#include <iterator>

#include "entities/conic.h"
#include "entities/eggshell.h"
#include "entities/entity.h"
#include "entities/evil_eye.h"
#include "entities/spam_bot.h"
#include "entities/spiky.h"
#include "geometry/random.h"

namespace {

enum Kind { SPIKY, EVIL_EYE, CONIC, SPAM_BOT, EGG };

// Indexed by rand() % 10: Spiky and EvilEye 3 in 10 each, Conic and SpamBot
// 1 in 10 each, another egg 2 in 10.
const Kind SPECIES[10] = {SPAM_BOT, SPIKY, SPIKY, SPIKY, EVIL_EYE, EVIL_EYE, EVIL_EYE, CONIC, EGG, EGG};

struct Hatchling {
    float spinRate;             // 0: no spin
    float spinAxis[3];
    float radarColour[3];
};

const Hatchling LOOKS[] = {
    {2.0f, {1, 1, 1}, {1, 1, 0}},             // SPIKY
    {0.0f, {0, 0, 0}, {0.8f, 0, 1}},          // EVIL_EYE
    {2.0f, {0, 0, 1}, {1, 0.5f, 0.5f}},       // CONIC
    {0.0f, {0, 0, 0}, {1, 0, 0}},             // SPAM_BOT
    {0.25f, {0, 0, 1}, {0, 0.8f, 0.2f}},      // EGG
};

// Texture slots of the hatchlings' pictures.
constexpr int SPAM_BOT_TEXTURE = 17;
constexpr int EYE_TEXTURE = 18;
constexpr int BRICK_TEXTURE = 19;
constexpr int EGG_TEXTURE = 20;
constexpr int SPIKY_TEXTURE = 23;

}  // namespace

// The egg stays in the table while its debris flies; the creature takes the
// highest id and so is updated in this very tick.
bool World::hatch(Entity* egg)
{
    if (!contains(egg) || egg->exploding || entityCount >= MAX_ENTITIES)
        return false;
    egg->explode();
    events->hatched(egg->position());
    removeCollider(egg);
    removeFromRadar(egg);

    const Kind kind = SPECIES[randomNumber() % int(std::size(SPECIES))];
    auto texture = [this](int slot) { return textures ? textures[slot] : 0u; };
    Entity* creature = nullptr;
    switch (kind) {
    case SPIKY: creature = new Spiky("Spiky", texture(SPIKY_TEXTURE), 1000.0f); break;
    case EVIL_EYE: creature = new EvilEye(this, texture(EYE_TEXTURE), texture(BRICK_TEXTURE), 800.0f); break;
    case CONIC: creature = new Conic(this, "Conic", 300.0f); break;
    case SPAM_BOT: creature = new SpamBot(this, texture(SPAM_BOT_TEXTURE), 500.0f); break;
    case EGG: creature = new Eggshell(this, "Egg", 0.6f, texture(EGG_TEXTURE), 75.0f); break;
    }
    if (addEntity(creature) < 0)
        return true;
    const Hatchling& look = LOOKS[kind];
    creature->setPosition(egg->position());
    if (look.spinRate > 0.0f)
        creature->setSpin(look.spinRate, look.spinAxis[0], look.spinAxis[1], look.spinAxis[2]);
    creature->setRadarColour(look.radarColour[0], look.radarColour[1], look.radarColour[2]);
    addToRadar(creature);
    addCollider(creature);
    return true;
}
