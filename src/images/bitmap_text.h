#pragma once

// Text in the game's font (GLUT's 18-point Helvetica bitmaps), drawn at the
// current raster position and leaving the raster position just past it,
// exactly as drawing it a character at a time with glutBitmapCharacter
// would: same pixels, raster colour and depth, the same per-fragment tests.
//
// A bitmap a character costs the software renderer a texture upload and a
// pass over a large square for every run of text; here the font is captured
// once into a texture and a line of text is one batch of small quads.
// In a window larger or smaller than the plan the text scales with the
// layout, drawn from a large anti-aliased font the picture generator makes
// (ppm/font.pgm), spaced as the small one; without that picture the
// captured bitmaps are scaled instead.
// Characters outside printable ASCII, and text drawn while texturing is on
// (which would texture bitmaps too), go the plain way.
void drawBitmapText(const char* text);

// How far drawBitmapText(text) moves the raster position, in pixels: for
// lining up columns and right-aligning numbers.
int bitmapTextWidth(const char* text);

// Releases the font texture (the next drawBitmapText captures it again).
void releaseBitmapText();
