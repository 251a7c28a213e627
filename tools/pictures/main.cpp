// Picture generator: writes every picture the game reads into <outdir>/ppm
// and <outdir>/instrux, and the desktop icon into <outdir>/icons.
// Usage: quoxpics <outdir> <fontdir>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "pictures.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quoxpics <outdir> <fontdir>\n");
        return 2;
    }
    std::string out = argv[1];
    std::string fonts = argv[2];
    mkdir((out + "/ppm").c_str(), 0755);
    mkdir((out + "/instrux").c_str(), 0755);
    bool ok = makePages(out, fonts);
    ok = makeTextures(out, fonts) && ok;
    ok = makeIcons(out, fonts) && ok;
    return ok ? 0 : 1;
}
