#pragma once
#include <string>

// Each writes its pictures under outDir ("ppm/..." and "instrux/...") and
// returns false when one could not be made. fontDir holds the DejaVu fonts.
bool makePages(const std::string& outDir, const std::string& fontDir);     // pages.cpp
bool makeTextures(const std::string& outDir, const std::string& fontDir);  // textures.cpp
// The desktop icon, as <outDir>/icons/<n>x<n>/apps/quox.png for each size.
bool makeIcons(const std::string& outDir, const std::string& fontDir);     // icons.cpp
// Small pictures and voxel caches under <outDir>/ppm and <outDir>/voxels,
// the starting files of the readers' fuzz targets (fuzz_seeds.cpp).
bool makeFuzzSeeds(const std::string& outDir);
