#include "pictures.h"
bool makeTextures(const std::string&, const std::string&) { return true; }
