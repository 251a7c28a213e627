// The World's texture table: which picture goes into which of the 32 slots,
// and the upload of one picture as a mipmapped texture.
#include "world/world.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdio>
#include <string>

#include "images/ppm.h"
#include "platform/data_paths.h"

namespace {

// One row of the table; `needs` names the universe flag the picture belongs
// to, or is null for pictures every universe loads.
struct TextureFile {
    int slot;
    const char* fileName;
    bool World::BuildFlags::*needs;
};

// In loading order, which is also the order of the console lines.
const TextureFile textureFiles[] = {
    {14, "ppm/earth.ppm", &World::BuildFlags::earth},
    {15, "ppm/moon.ppm", &World::BuildFlags::earth},
    {1, "ppm/jupiter.ppm", &World::BuildFlags::jupiter},
    {13, "ppm/plutonium50pc.ppm", nullptr},
    {3, "ppm/us-flag.ppm", nullptr},
    {2, "ppm/canflag.ppm", nullptr},
    {4, "ppm/eatatjoes.ppm", nullptr},
    {5, "ppm/europa.ppm", &World::BuildFlags::europa},
    {6, "ppm/callisto.ppm", &World::BuildFlags::callisto},
    {7, "ppm/ganymede.ppm", &World::BuildFlags::ganymede},
    {8, "ppm/io.ppm", &World::BuildFlags::io},
    {9, "ppm/pepsi.ppm", nullptr},
    {10, "ppm/coke.ppm", nullptr},
    {11, "ppm/molson50pc.ppm", nullptr},
    {16, "ppm/spam.ppm", nullptr},
    {17, "ppm/spambot.ppm", nullptr},
    {18, "ppm/evileye.ppm", nullptr},
    {19, "ppm/brickwall.ppm", nullptr},
    {20, "ppm/eggshell.ppm", nullptr},
    {21, "ppm/gold.ppm", nullptr},
    {22, "ppm/plaid35pc.ppm", &World::BuildFlags::plaid},
    {23, "ppm/silver_lumpy.ppm", nullptr},
    {24, "ppm/coins.ppm", nullptr},
    {25, "ppm/HudMask1024.ppm", nullptr},
    {26, "ppm/Hud1024.ppm", nullptr},
    {27, "ppm/RightBack1024.ppm", nullptr},
    {28, "ppm/instrux1.ppm", nullptr},
};

}  // namespace

void World::loadTextures(const BuildFlags& flags)
{
    for (const TextureFile& file : textureFiles) {
        if (file.needs && !(flags.*file.needs))
            continue;
        loadTexture(file.fileName, file.slot);
    }
    std::printf("%d textures loaded.\n", textureCount);
}

// A slot whose picture fails to load keeps its texture name without an image;
// whatever is bound to it draws untextured.
bool World::loadTexture(const char* fileName, int slot)
{
    if (!textures || slot < 0 || slot >= TEXTURE_SLOTS) {
        std::printf("World::loadTexture: no texture slot %d for %s\n", slot, fileName);
        return false;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int width = 0;
    int height = 0;
    const std::string path = picturePath(fileName);
    // Grey pictures come back as RGB too, so the upload can always take three
    // bytes per pixel.
    unsigned char* imageData = readPPMAsRGB(path.c_str(), width, height);
    if (!imageData) {
        std::printf("error loading image file <%s> !\n", path.c_str());
        return false;
    }
    ++textureCount;
    std::printf("Texture %s loaded: %dw x %dh\n", path.c_str(), width, height);
    glBindTexture(GL_TEXTURE_2D, textures[slot]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    lowDetail ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, width, height, GL_RGB, GL_UNSIGNED_BYTE, imageData);
    delete[] imageData;
    return true;
}
