/*
 * Passes every world event on to the sound listener that soundEvents returns, and for hull hits
 * and crashes also rumbles the gamepads. One instance lives for the whole program, and
 * playerEvents hands out its address, so every game reports to the same object.
 */
#include "shell/player_events.h"

#include "input/gamepad.h"
#include "shell/input.h"
#include "shell/sound.h"
#include "world/world_events.h"

#include <algorithm>

namespace {

// Every event goes on to the sound; a new kind of event must be passed on
// here too.
class PlayerEvents : public WorldEvents {
public:
    void fired(Shot shot, const Vector& where) override { sound()->fired(shot, where); }
    void struck(const Vector& where) override { sound()->struck(where); }
    void burst(const Vector& where, float radius) override { sound()->burst(where, radius); }
    void atomicBlast(const Vector& where, float radius) override { sound()->atomicBlast(where, radius); }
    void hatched(const Vector& where) override { sound()->hatched(where); }
    void collected(Pickup pickup) override { sound()->collected(pickup); }
    void hullHit(float damage) override
    {
        sound()->hullHit(damage);
        // Strength is 0.4 plus the damage, held from 0.4 to 1: damage 0.25 gives 0.65, and any
        // damage from 0.6 up gives full strength.
        gamepads().rumble(std::clamp(0.4f + damage, 0.4f, 1.0f), 200);
    }
    void crashed() override
    {
        sound()->crashed();
        gamepads().rumble(1.0f, 400);
    }
    void wrecked() override { sound()->wrecked(); }

private:
    // Looked up on every event, so whatever listener soundEvents returns at that moment is the one
    // used.
    static WorldEvents* sound() { return soundEvents(); }
};

PlayerEvents events;

}  // namespace

WorldEvents* playerEvents()
{
    return &events;
}
