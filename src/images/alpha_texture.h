#pragma once

// A texture of coverage only: each texel lets the current colour through
// (255) or cuts the fragment out (0, with the alpha test on). Sampled
// texel for texel (nearest, clamped), it draws sharp masks: the font's
// glyphs, the gaps of a fuel pod's rings. Smooth, it is filtered and
// mipmapped instead, for anti-aliased coverage drawn at any size (the large
// font). Returns the texture's name; the bound texture stays bound.
unsigned int makeAlphaTexture(int width, int height, const unsigned char* alpha, bool smooth = false);
