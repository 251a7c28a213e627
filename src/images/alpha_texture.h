#pragma once

// A texture of coverage only: each texel lets the current colour through
// as far as it covers (255 all the way; 0, with the alpha test on, cuts the
// fragment out). Sampled texel for texel (nearest, clamped), for masks drawn
// at their own size: the text's glyphs, the gaps of a fuel pod's rings.
// Returns the texture's name; the bound texture stays bound.
unsigned int makeAlphaTexture(int width, int height, const unsigned char* alpha);
