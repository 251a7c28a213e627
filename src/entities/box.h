#pragma once

#include "entities/entity.h"
#include "geometry/vector.h"

class VoxelMap;

// A box of any proportions: the faces normal to z carry a texture, the faces
// normal to y and to x each take a colour of their own. Spam cans, the
// SpamBot's body and the box prototype. All boxes share six face lists of
// the unit box (edges from -0.5 to 0.5) and its voxel map, made by the first
// box of the run; each box stretches them to its own edges.
class Box : public Entity {
public:
    Box(const char* name, Vector edges, Vector yFaceColour, Vector xFaceColour, unsigned int texture,
        float hitPoints);

    void drawShape() override;
    void draw(bool picking, bool detailed) override;

    // The first of the six face lists (z+, y+, x+, z-, y-, x-), 0 before the
    // first box.
    static unsigned int firstFaceList();

    Vector yFaceColour;         // RGB of the two faces normal to y
    Vector xFaceColour;         // RGB of the two faces normal to x
    double shapeMatrix[16];     // scales the unit box to the edges
    unsigned int texture;       // GL texture name of the faces normal to z

private:
    void buildOnce();
    static VoxelMap* classVoxelMap;
};
