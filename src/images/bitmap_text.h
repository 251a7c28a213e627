#pragma once

// The game's text: a line drawn at the current raster position, which it
// leaves just past the line, the way GLUT's 18-point Helvetica bitmaps would
// (same raster colour and depth, the same per-fragment tests, not held to
// the viewport). The layout is that font's: every caption, readout and
// column was placed by its advances, so a line takes the same room on the
// plan as it always has, and that room grows with the window.
//
// The glyphs themselves are DejaVu Sans, rendered with FreeType at run time,
// hinted and anti-aliased, at the pixel size the layout's scale asks for,
// and rendered again when the window's size changes it: crisp at 800 x 600
// and at 4K alike. Printable Latin-1 is drawn; other bytes take no room.
// Without the font file the text falls back to GLUT's bitmaps (after one
// line on standard output), which stay at their own small size.
void drawBitmapText(const char* text);

// How far drawBitmapText(text) moves the raster position at the plan's own
// size, in plan pixels: for lining up columns and right-aligning numbers.
int bitmapTextWidth(const char* text);

// Releases the font and its glyphs (the next drawBitmapText loads them again).
void releaseBitmapText();

// The font file, DejaVu Sans from Debian's fonts-dejavu-core unless set
// otherwise before the first text is drawn (tests do).
extern const char* textFontFile;

// The pixel size the glyphs are rendered at for a layout scale.
int textPixelSize(float scale);
