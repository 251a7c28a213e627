#include "pictures.h"
bool makePages(const std::string&, const std::string&) { return true; }
