#pragma once

#include <memory>

#include "entities/entity.h"
#include "geometry/vector.h"

class AlienWorld;
class Box;

// The spam bot ("SpamBot"): a red box with a metal face that flies to a
// random point of the universe, hovers there for 500 ticks, drops a can of
// Spam and sets off for the next point. A hit sends it off at once, without
// dropping anything.
class SpamBot : public Entity {
public:
    enum Mode { TRAVELLING = 0, HOVERING = 1 };

    SpamBot(AlienWorld* world, unsigned int texture, float hitPoints);
    ~SpamBot() override;

    void onHit() override;
    void drawShape() override;
    void move() override;
    void draw(bool picking, bool detailed) override;

    AlienWorld* world;          // borrowed; null for the prototype
    unsigned int texture;       // the face picture
    Vector destination;
    std::unique_ptr<Box> body;  // owned; drawn at the bot's origin
    int hoverCountdown;
    int mode;
};
