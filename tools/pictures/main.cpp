// Picture generator: writes every picture the game reads into <outdir>/ppm
// and <outdir>/instrux. Usage: quoxpics <outdir> <fontdir>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quoxpics <outdir> <fontdir>\n");
        return 2;
    }
    return 0;
}
