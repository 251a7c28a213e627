#include "images/ppm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <new>

namespace {

// Larger sides than this are not pictures of ours; the limit also keeps the
// byte count far from overflowing.
const long MAX_SIDE = 16384;

// Plain files only, opened without blocking: a pipe or a device at a
// picture's name is refused at once (the caller says so in one line)
// instead of holding the game before its first frame.
std::FILE* openPlainFile(const char* name)
{
    if (!name)
        return nullptr;
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, "rb");
    if (!f)
        close(fd);
    return f;
}

class File {
public:
    explicit File(const char* name) : f(openPlainFile(name)) {}
    ~File()
    {
        if (f)
            std::fclose(f);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* f;
};

void skipWhitespace(std::FILE* f)
{
    int c;
    while ((c = std::fgetc(f)) != EOF && std::isspace(c)) {
    }
    if (c != EOF)
        std::ungetc(c, f);
}

// Comments start with a '#' that is the very next byte and run to the end of
// the line; the whitespace after each is swallowed. An empty comment ends the
// skipping, and so does the end of the file, so a file cut off inside a
// comment cannot keep us here.
void skipComments(std::FILE* f)
{
    for (;;) {
        int c = std::fgetc(f);
        if (c != '#') {
            if (c != EOF)
                std::ungetc(c, f);
            return;
        }
        int length = 0;
        while ((c = std::fgetc(f)) != EOF && c != '\n')
            ++length;
        if (c == EOF)
            return;
        if (length == 0) {
            std::ungetc(c, f);
            return;
        }
        skipWhitespace(f);
    }
}

struct Number {
    bool ok = false;       // digits were found
    bool huge = false;     // did not fit in a long
    long value = 0;
    std::uint64_t wrapped = 0;  // the value modulo 2^64, for its low bits
};

// A decimal integer after optional whitespace and sign, like fscanf's %d, but
// never undefined on overflow.
Number readNumber(std::FILE* f)
{
    Number n;
    skipWhitespace(f);
    int c = std::fgetc(f);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = (c == '-');
        c = std::fgetc(f);
    }
    std::uint64_t magnitude = 0;
    while (c != EOF && std::isdigit(c)) {
        n.ok = true;
        n.wrapped = n.wrapped * 10 + std::uint64_t(c - '0');
        if (magnitude > 100000000000ULL)
            n.huge = true;
        else
            magnitude = magnitude * 10 + std::uint64_t(c - '0');
        c = std::fgetc(f);
    }
    if (c != EOF)
        std::ungetc(c, f);
    n.value = negative ? -long(magnitude) : long(magnitude);
    if (negative)
        n.wrapped = ~n.wrapped + 1;
    return n;
}

bool isSide(const Number& n)
{
    return n.ok && !n.huge && n.value > 0 && n.value <= MAX_SIDE;
}

// Bytes left from the current position, or -1 when the stream cannot tell.
long remainingBytes(std::FILE* f)
{
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return end < 0 ? -1 : end - here;
}

bool readPlain(std::FILE* f, unsigned char* data, long count)
{
    for (long i = 0; i < count; ++i) {
        Number n = readNumber(f);
        if (!n.ok)
            return false;
        data[i] = static_cast<unsigned char>(n.wrapped & 0xFF);
    }
    return true;
}

bool readRaw(std::FILE* f, unsigned char* data, long count)
{
    return std::fread(data, 1, size_t(count), f) == size_t(count);
}

}  // namespace

unsigned char* readPPM(const char* fileName, int& width, int& height, int& components)
{
    File file(fileName);
    std::FILE* f = file.f;
    if (!f)
        return nullptr;

    if (std::fgetc(f) != 'P')
        return nullptr;
    int type = std::fgetc(f);
    if (type < '1' || type > '8')
        return nullptr;
    skipWhitespace(f);

    skipComments(f);
    Number w = readNumber(f);
    skipComments(f);
    Number h = readNumber(f);
    skipComments(f);
    Number maxValue = readNumber(f);
    std::fgetc(f);  // the one byte between the maximum and the samples

    if (type == '1' || type == '4') {
        std::fputs("Bitmaps not implemented\n", stderr);
        return nullptr;
    }
    if (type == '7' || type == '8')
        return nullptr;
    // The maximum is never used to scale, but a header without one is broken.
    if (!isSide(w) || !isSide(h) || !maxValue.ok || maxValue.huge || maxValue.value <= 0)
        return nullptr;

    bool plain = (type == '2' || type == '3');
    int perPixel = (type == '2' || type == '5') ? 1 : 3;
    long count = w.value * h.value * perPixel;

    // Refuse before allocating when the file cannot hold the samples: a plain
    // sample takes at least a digit and a separator, a raw one a byte.
    long left = remainingBytes(f);
    if (left >= 0 && left < (plain ? 2 * count - 1 : count))
        return nullptr;

    unsigned char* data = new (std::nothrow) unsigned char[count];
    if (!data)
        return nullptr;
    bool complete = plain ? readPlain(f, data, count) : readRaw(f, data, count);
    if (!complete) {
        delete[] data;
        return nullptr;
    }
    width = int(w.value);
    height = int(h.value);
    components = perPixel;
    return data;
}

unsigned char* readPPMAsRGB(const char* fileName, int& width, int& height)
{
    int w = 0, h = 0, components = 0;
    unsigned char* data = readPPM(fileName, w, h, components);
    if (!data)
        return nullptr;
    if (components == 1) {
        long pixels = long(w) * h;
        unsigned char* rgb = new (std::nothrow) unsigned char[pixels * 3];
        if (rgb) {
            for (long i = 0; i < pixels; ++i)
                rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = data[i];
        }
        delete[] data;
        data = rgb;
        if (!data)
            return nullptr;
    }
    width = w;
    height = h;
    return data;
}
