#pragma once

#include "entities/entity.h"

// The star field: a shell of coloured points around its origin, which the
// World keeps on the ship so the stars never come nearer. It can't be picked.
class Stars : public Entity {
public:
    explicit Stars(float radius);
    ~Stars() override;

    void draw(bool picking, bool detailed) override;

    unsigned int starList;      // this field's own points
};
