#pragma once

// A texture of coverage only: each texel lets the current colour through
// (255) or cuts the fragment out (0, with the alpha test on). Sampled
// texel for texel (nearest, clamped), it draws sharp masks: the font's
// glyphs, the gaps of a fuel pod's rings. Returns the texture's name.
unsigned int makeAlphaTexture(int width, int height, const unsigned char* alpha);
