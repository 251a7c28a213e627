// The game's text font at large window sizes: the printable ASCII glyphs of
// DejaVu Sans, anti-aliased, one to a cell of a grey atlas. Every glyph has
// its pen origin at the same place in its cell, so the game needs no table
// of metrics beyond the advances, which the atlas's top row carries: texel
// i of that row is glyph i's advance in quarter pixels. The game draws a
// whole cell per character, at the pen position.
#include <cstdio>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "pictures.h"

namespace {

// Keep in step with src/images/bitmap_text.cpp.
constexpr int FIRST = 32, LAST = 126;
constexpr int EM = 48;                       // pixel size the glyphs are drawn at
constexpr int CELL = 64, COLUMNS = 16;
constexpr int ORIGIN_X = 4, ORIGIN_Y = 14;   // pen origin in a cell, from its lower left
constexpr int WIDTH = CELL * COLUMNS, HEIGHT = 512;

bool writePGM(const std::string& path, const std::vector<unsigned char>& grey)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::printf("cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(f, "P5\n%d %d\n255\n", WIDTH, HEIGHT);
    // The bottom row first, as the game's reader hands rows to GL.
    for (int y = 0; y < HEIGHT; ++y)
        std::fwrite(&grey[size_t(y) * WIDTH], 1, WIDTH, f);
    bool ok = std::ferror(f) == 0;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        std::printf("cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

bool makeFontAtlas(const std::string& outDir, const std::string& fontDir)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::printf("FreeType could not start\n");
        return false;
    }
    std::string fontPath = fontDir + "/DejaVuSans.ttf";
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::printf("cannot open font %s\n", fontPath.c_str());
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, EM);
    std::vector<unsigned char> atlas(size_t(WIDTH) * HEIGHT, 0);
    for (int c = FIRST; c <= LAST; ++c) {
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const int i = c - FIRST;
        const long quarters = (g->advance.x + 8) >> 4;   // 26.6 fixed point to quarter pixels
        atlas[size_t(HEIGHT - 1) * WIDTH + i] = (unsigned char)(quarters > 255 ? 255 : quarters);
        const int originX = (i % COLUMNS) * CELL + ORIGIN_X, originY = (i / COLUMNS) * CELL + ORIGIN_Y;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                // Bitmap rows run downward from the glyph's top.
                const int x = originX + g->bitmap_left + int(col);
                const int y = originY + g->bitmap_top - 1 - int(row);
                const int cellX = x - (i % COLUMNS) * CELL, cellY = y - (i / COLUMNS) * CELL;
                // A texel of margin around every cell, so filtering never
                // borrows from a neighbour.
                if (cellX < 1 || cellX >= CELL - 1 || cellY < 1 || cellY >= CELL - 1)
                    continue;
                atlas[size_t(y) * WIDTH + x] = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return writePGM(outDir + "/ppm/font.pgm", atlas);
}
