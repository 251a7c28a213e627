// The world's textures, one maker per picture, grouped by theme.
#pragma once

#include <string>

#include "canvas.h"

namespace tex {

// Planets and moons: equirectangular maps that wrap seamlessly left-right
// (texture_planets.cpp).
Canvas earth();
Canvas moon();
Canvas jupiter();
Canvas europa();
Canvas callisto();
Canvas ganymede();
Canvas io();

// Flags, billboard and product labels (texture_labels.cpp).
Canvas starsAndStripes();
Canvas mapleLeafFlag();
Canvas dinerBillboard(const std::string& fontDir);
Canvas cometColaCan(const std::string& fontDir);
Canvas novaFizzCan(const std::string& fontDir);
Canvas auroraLagerCan(const std::string& fontDir);
Canvas meatLabel(const std::string& fontDir);

// Surfaces of pickups, aliens and props (texture_materials.cpp).
Canvas plutonium();
Canvas robotPanel();
Canvas alienEye();
Canvas brickWall();
Canvas eggShell();
Canvas gold();
Canvas tartan();
Canvas lumpySilver();
Canvas coinPile();

}  // namespace tex
