// Picture generator: writes every picture the game reads into <outdir>/ppm
// and <outdir>/instrux, and the desktop icon into <outdir>/icons.
// Usage: quoxpics <outdir> <fontdir>
//        quoxpics --fuzz-seeds <outdir>   (starting files for ./fuzz.sh)
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "pictures.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--fuzz-seeds")
        return makeFuzzSeeds(argv[2]) ? 0 : 1;
    if (argc < 3) {
        std::fprintf(stderr, "usage: quoxpics <outdir> <fontdir>\n       quoxpics --fuzz-seeds <outdir>\n");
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
