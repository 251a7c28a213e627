#include "geometry/voxel_map.h"

#include "files/atomic_file.h"
#include "geometry/selection.h"
#include "platform/data_paths.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t VALID_BITS = (1u << VoxelMap::SIZE) - 1;

// Rounds half up and truncates toward zero, so -1.3 gives 0 and -1.7 gives
// -1. The cached maps were made with this rule; keep it.
int roundHalfUp(double v) { return static_cast<int>(v + 0.5); }

// One selection record per pass is all a bare shape makes (it loads no
// names), so a small buffer does.
constexpr int SCAN_BUFFER_SIZE = 64;
std::uint32_t scanBuffer[SCAN_BUFFER_SIZE];

}  // namespace

const std::uint32_t BitSet32::MASKS[32] = {
    1u << 0,  1u << 1,  1u << 2,  1u << 3,  1u << 4,  1u << 5,  1u << 6,  1u << 7,
    1u << 8,  1u << 9,  1u << 10, 1u << 11, 1u << 12, 1u << 13, 1u << 14, 1u << 15,
    1u << 16, 1u << 17, 1u << 18, 1u << 19, 1u << 20, 1u << 21, 1u << 22, 1u << 23,
    1u << 24, 1u << 25, 1u << 26, 1u << 27, 1u << 28, 1u << 29, 1u << 30, 1u << 31,
};

int BitSet32::count() const
{
    int n = 0;
    for (std::uint32_t mask : MASKS)
        if (bits & mask)
            ++n;
    return n;
}

std::string VoxelMap::cacheName(const char* shapeName, int scanVersion)
{
    if (scanVersion <= 1)
        return std::string(shapeName) + ".voxels";
    return std::string(shapeName) + ".v" + std::to_string(scanVersion) + ".voxels";
}

VoxelMap* VoxelMap::forShape(const char* shapeName, const std::function<void()>& drawShape)
{
    // The bare name run from the build folder; the user's cache folder when
    // installed.
    const std::string file = cachePath(cacheName(shapeName));
    return new VoxelMap(file.c_str(), shapeName, drawShape);
}

// The file is used as given: forShape has already found its place.
VoxelMap::VoxelMap(const char* fileName, const char* shapeName, const std::function<void()>& drawShape)
{
    std::printf("reading voxel map from %s\n", fileName);
    ReadResult result = read(fileName);
    if (result == ReadResult::READ)
        return;
    // The scan line follows on the same line.
    if (result == ReadResult::MISSING)
        std::printf("no file...");
    scan(shapeName, drawShape);
    print();
    write(fileName);
}

int VoxelMap::count() const
{
    int n = 0;
    for (const BitSet32& w : words)
        n += w.count();
    return n;
}

bool VoxelMap::operator==(const VoxelMap& other) const
{
    for (int w = 0; w < WORDS; ++w)
        if (words[w].bits != other.words[w].bits)
            return false;
    return true;
}

void VoxelMap::clear()
{
    for (BitSet32& w : words)
        w.bits = 0;
}

VoxelMap::ReadResult VoxelMap::read(const char* fileName)
{
    clear();
    // Not blocking, and plain files only: a pipe or a device put at the
    // cache's name must not hold the game at its start.
    int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::MISSING;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        std::printf("damaged voxel map file %s: not a plain file\n", fileName);
        return ReadResult::DAMAGED;
    }
    // One byte more than a map, to tell a long file from a whole one.
    unsigned char bytes[FILE_BYTES + 1];
    std::size_t got = 0;
    bool failed = false;
    while (got < sizeof bytes) {
        ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    close(fd);
    if (failed) {
        std::printf("damaged voxel map file %s: it cannot be read\n", fileName);
        return ReadResult::DAMAGED;
    }
    if (got != FILE_BYTES) {
        std::printf("damaged voxel map file %s: %s than %d bytes\n", fileName,
                    got < FILE_BYTES ? "shorter" : "longer", FILE_BYTES);
        return ReadResult::DAMAGED;
    }
    for (int w = 0; w < WORDS; ++w) {
        const unsigned char* b = &bytes[4 * w];
        std::uint32_t bits = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                             (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
        if (bits & ~VALID_BITS) {
            clear();
            std::printf("damaged voxel map file %s: bits above %d set\n", fileName, SIZE - 1);
            return ReadResult::DAMAGED;
        }
        words[w].bits = bits;
    }
    // Every shape fills some voxels, so a map without any is no scan: a
    // file cut short by a power cut after it was made reads as all zeros.
    if (count() == 0) {
        std::printf("damaged voxel map file %s: no voxel set\n", fileName);
        return ReadResult::DAMAGED;
    }
    return ReadResult::READ;
}

void VoxelMap::scan(const char* shapeName, const std::function<void()>& drawShape)
{
    std::printf("scanning....%s\n", shapeName);
    static Cells cells;
    std::memset(cells, 0, sizeof cells);

    const int viewport[4] = {0, 0, SCAN_PIXELS, SCAN_PIXELS};
    glViewport(0, 0, SCAN_PIXELS, SCAN_PIXELS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glSelectBuffer(SCAN_BUFFER_SIZE, scanBuffer);

    const double scale = SPACING;
    std::printf("scale = %g\n", scale);
    double modelview[16], projection[16];
    for (int view = 0; view < 6; ++view) {
        for (int x = 0; x < SCAN_PIXELS; ++x) {
            for (int y = 0; y < SCAN_PIXELS; ++y) {
                selection::begin(x, y, viewport);
                glOrtho(-1, 1, -1, 1, -1, 1);
                glMatrixMode(GL_MODELVIEW);
                drawShape();
                selection::Nearest nearest = selection::end(scanBuffer, SCAN_BUFFER_SIZE, modelview, projection);
                if (!nearest.hit)
                    continue;
                // The saved projection still holds the pick matrix, so the
                // fractions x / 50 and y / 50 fall within the first pixel of
                // the blown-up pick region: the point hit next to (x, y).
                double px, py, pz;
                selection::unProject(x / double(SCAN_PIXELS), y / double(SCAN_PIXELS),
                                     selection::depthFraction(nearest.depth), modelview, projection, viewport,
                                     &px, &py, &pz);
                int i = roundHalfUp(px / scale) + 10;
                int j = roundHalfUp(py / scale) + 10;
                int k = roundHalfUp(pz / scale + 10);
                if (i >= 0 && i <= SIZE && j >= 0 && j <= SIZE && k >= 0 && k <= SIZE)
                    cells[i][j][k] = 1;
            }
        }
        // Turn the shape for the next view: from +z, -x, -z and +x, then
        // from +x again rolled a quarter and three quarters of a turn.
        glMatrixMode(GL_MODELVIEW);
        if (view <= 2)
            glRotated(90, 0, 1, 0);
        else if (view == 3)
            glRotated(90, 1, 0, 0);
        else if (view == 4)
            glRotated(180, 1, 0, 0);
    }
    glFlush();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();

    fillColumns(cells);
    takeCells(cells);
}

void VoxelMap::fillColumns(Cells& cells)
{
    for (int i = 0; i < SIZE; ++i) {
        for (int j = 0; j < SIZE; ++j) {
            int* column = cells[i][j];
            bool upperInside = false, lowerInside = false;
            for (int upper = SIZE - 1, lower = 0; upper > lower; --upper, ++lower) {
                if (column[upper] == 1)
                    upperInside = !upperInside;
                else if (upperInside)
                    column[upper] = 1;
                if (column[lower] == 1)
                    lowerInside = !lowerInside;
                else if (lowerInside)
                    column[lower] = 1;
            }
        }
    }
}

void VoxelMap::takeCells(const Cells& cells)
{
    clear();
    for (int i = 0; i < SIZE; ++i)
        for (int j = 0; j < SIZE; ++j)
            for (int k = 0; k < SIZE; ++k)
                if (cells[i][j][k] == 1)
                    set(i, j, k);
}

void VoxelMap::print() const
{
    char line[SIZE + 2];
    line[SIZE] = '\n';
    line[SIZE + 1] = '\0';
    for (int i = 0; i < SIZE; ++i) {
        for (int j = 0; j < SIZE; ++j) {
            for (int k = 0; k < SIZE; ++k)
                line[k] = isSet(i, j, k) ? '1' : '0';
            std::fputs(line, stdout);
        }
        std::fputs("\n", stdout);
    }
}

bool VoxelMap::write(const char* fileName) const
{
    std::printf("writing voxel map to %s\n", fileName);
    unsigned char bytes[FILE_BYTES];
    for (int w = 0; w < WORDS; ++w) {
        std::uint32_t bits = words[w].bits;
        bytes[4 * w] = static_cast<unsigned char>(bits >> 24);
        bytes[4 * w + 1] = static_cast<unsigned char>(bits >> 16);
        bytes[4 * w + 2] = static_cast<unsigned char>(bits >> 8);
        bytes[4 * w + 3] = static_cast<unsigned char>(bits);
    }
    // A whole new file or none: a crash or a full disk never leaves a stump
    // for the next start, nor do two copies of the game writing one cache
    // at once mix their bytes.
    AtomicFile out(fileName);
    if (out.write(std::string(reinterpret_cast<const char*>(bytes), FILE_BYTES)) && out.commit())
        return true;
    std::printf("could not write voxel map to %s (%s); keeping it in memory\n", fileName, out.error().c_str());
    return false;
}
