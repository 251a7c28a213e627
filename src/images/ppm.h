#pragma once

// Reads a Netpbm picture (P2, P3, P5 or P6). Returns a buffer allocated with
// new[] that the caller owns and frees with delete[] (components bytes per
// pixel, rows in file order), or nullptr when the file is missing or not a
// picture we can read (a pipe or a device at the name is refused at once,
// never waited on). components is 1 for grey pictures, 3 for colour ones.
// Samples are never scaled: plain samples keep their low 8 bits.
unsigned char* readPPM(const char* fileName, int& width, int& height, int& components);

// As readPPM, but always three bytes per pixel: grey pictures are expanded so
// that every grey sample becomes an equal R, G and B. For everything that
// draws or uploads RGB (bitmaps, textures). The caller frees with delete[].
unsigned char* readPPMAsRGB(const char* fileName, int& width, int& height);
