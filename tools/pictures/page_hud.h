// The game-over picture, the question mark beside the crosshair and the
// panel pictures that the world loads with its textures.
#pragma once

#include <string>

#include "page_frame.h"

bool makeHudPictures(const std::string& outDir, const std::string& fontDir, const PageFonts& fonts);
