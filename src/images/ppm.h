#pragma once

// Reads a Netpbm picture (P2, P3, P5 or P6). Returns a buffer allocated with
// new[] that the caller owns (components bytes per pixel, rows in file order),
// or nullptr when the file is missing or not a picture we can read.
unsigned char* readPPM(const char* fileName, int& width, int& height, int& components);
