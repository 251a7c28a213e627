#include "geometry/voxel_map.h"

#include "files/atomic_file.h"
#include "geometry/selection.h"
#include "platform/data_paths.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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

VoxelMap* VoxelMap::forSurface(const char* shapeName, const std::function<Surface()>& surface, int scanVersion)
{
    const std::string file = cachePath(cacheName(shapeName, scanVersion));
    VoxelMap* map = new VoxelMap;
    map->readOrMake(file.c_str(), [&] { map->survey(shapeName, surface()); });
    return map;
}

// The file is used as given: forShape has already found its place.
VoxelMap::VoxelMap(const char* fileName, const char* shapeName, const std::function<void()>& drawShape)
{
    readOrMake(fileName, [&] { scan(shapeName, drawShape); });
}

void VoxelMap::readOrMake(const char* fileName, const std::function<void()>& make)
{
    std::printf("reading voxel map from %s\n", fileName);
    ReadResult result = read(fileName);
    if (result == ReadResult::READ)
        return;
    // The scan line follows on the same line.
    if (result == ReadResult::MISSING)
        std::printf("no file...");
    make();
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

// --- The scan on the CPU ---------------------------------------------------

void addTriangle(Surface& surface, const float* a, const float* b, const float* c)
{
    SurfaceTriangle t;
    t.turnsBefore = surface.turns.size();
    for (int axis = 0; axis < 3; ++axis) {
        t.corners[0][axis] = a[axis];
        t.corners[1][axis] = b[axis];
        t.corners[2][axis] = c[axis];
    }
    surface.triangles.push_back(t);
}

void addQuad(Surface& surface, const float* a, const float* b, const float* c, const float* d)
{
    addTriangle(surface, a, b, d);
    addTriangle(surface, b, c, d);
}

void addPolygon(Surface& surface, const float* corners, int n)
{
    for (int i = 1; i + 1 < n; ++i)
        addTriangle(surface, corners, corners + 3 * i, corners + 3 * (i + 1));
}

namespace {

// Column-major 4 x 4 matrices in single precision, multiplied the way GL
// keeps its matrix stack: the scan's rotations leave their rounding in the
// modelview (cos 90 degrees is not 0 in single precision), and a face seen
// exactly edge-on falls on one side of a pixel or the other by it.
struct Matrix4f {
    float m[16];
};

Matrix4f identity4f()
{
    Matrix4f r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4f times(const Matrix4f& a, const Matrix4f& b)
{
    Matrix4f p{};
    for (int i = 0; i < 4; ++i) {
        const float ai0 = a.m[i], ai1 = a.m[4 + i], ai2 = a.m[8 + i], ai3 = a.m[12 + i];
        for (int j = 0; j < 4; ++j)
            p.m[4 * j + i] = ai0 * b.m[4 * j] + ai1 * b.m[4 * j + 1] + ai2 * b.m[4 * j + 2] + ai3 * b.m[4 * j + 3];
    }
    return p;
}

// A turn of `degrees` about the x (axis 0) or y (axis 1) axis, as glRotate
// makes it in single precision.
Matrix4f rotation(double degrees, int axis)
{
    const float angle = float(degrees * M_PI / 180.0);
    const float s = std::sin(angle), c = std::cos(angle);
    Matrix4f r = identity4f();
    if (axis == 1) {
        r.m[0] = c;
        r.m[10] = c;
        r.m[8] = s;    // row 0, column 2
        r.m[2] = -s;   // row 2, column 0
    } else {
        r.m[5] = c;
        r.m[10] = c;
        r.m[9] = -s;   // row 1, column 2
        r.m[6] = s;    // row 2, column 1
    }
    return r;
}

// The inverse of a 4 x 4 matrix by its cofactors; false when singular.
bool invert(const double m[16], double out[16])
{
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0)
        return false;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] / det;
    return true;
}

// A point in clip coordinates of one selection pass (w is 1 throughout:
// the projection is orthographic).
struct ClipPoint {
    float c[3];
};

// The pass's projection for pixel (x, y) times the modelview, as GL keeps
// it: the pick matrix of the 2 x 2 region around the pixel times the box
// from -1 to 1 (whole numbers, exact) times the modelview, in single
// precision.
Matrix4f passMatrix(const Matrix4f& modelview, int x, int y)
{
    Matrix4f projection = identity4f();
    const float half = VoxelMap::SCAN_PIXELS / 2.0f;
    projection.m[0] = half;
    projection.m[5] = half;
    projection.m[10] = -1;
    projection.m[12] = half - float(x);
    projection.m[13] = half - float(y);
    return times(projection, modelview);
}

ClipPoint toClip(const Matrix4f& m, const float v[3])
{
    ClipPoint p;
    for (int i = 0; i < 3; ++i)
        p.c[i] = v[0] * m.m[i] + v[1] * m.m[4 + i] + v[2] * m.m[8 + i] + m.m[12 + i];
    return p;
}

// Cuts a convex polygon by one of the six planes of the clip volume (axis,
// side +1: c <= 1, -1: c >= -1), the way GL's clipper does: a corner is in
// while its distance to the plane has no minus sign; new corners are made
// from the outer corner towards the inner one.
int clipByPlane(const ClipPoint* in, int n, ClipPoint* out, int axis, float side)
{
    auto distance = [&](const ClipPoint& p) { return 1.0f - side * p.c[axis]; };
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        const ClipPoint& previous = in[i - 1];
        const ClipPoint& current = in[i % n];
        const float dpPrevious = distance(previous), dp = distance(current);
        if (!std::signbit(dpPrevious))
            out[count++] = previous;
        if (std::signbit(dp) != std::signbit(dpPrevious)) {
            const ClipPoint& outside = std::signbit(dp) ? current : previous;
            const ClipPoint& inside = std::signbit(dp) ? previous : current;
            const float t = std::signbit(dp) ? dp / (dp - dpPrevious) : dpPrevious / (dpPrevious - dp);
            ClipPoint made;
            for (int k = 0; k < 3; ++k)
                made.c[k] = outside.c[k] + t * (inside.c[k] - outside.c[k]);
            out[count++] = made;
        }
    }
    return count;
}

// Whether a triangle faces the view: counter-clockwise in the window. One
// with no area there faces neither way and is left out with the back
// faces; a face seen edge-on gets its area, or none, from the rounding of
// its window coordinates (the 50 x 50 viewport's scale and offset).
bool facesTheView(const ClipPoint& a, const ClipPoint& b, const ClipPoint& c)
{
    const float half = VoxelMap::SCAN_PIXELS / 2.0f;
    auto window = [&](const ClipPoint& p, int axis) { return p.c[axis] * half + half; };
    const float ex = window(a, 0) - window(c, 0), ey = window(a, 1) - window(c, 1);
    const float fx = window(b, 0) - window(c, 0), fy = window(b, 1) - window(c, 1);
    return ex * fy - ey * fx > 0;
}

// The nearest window depth (0 near, 1 far) of a triangle within one pass's
// clip volume; false when none of it is inside. What is inside goes on as
// a fan of triangles from its first corner, as GL's clipper sends it.
bool nearestInPass(const ClipPoint corners[3], bool frontFacesOnly, float& depth)
{
    auto windowDepth = [](const ClipPoint& p) { return p.c[2] * 0.5f + 0.5f; };
    auto inside = [](const ClipPoint& p) {
        return std::fabs(p.c[0]) <= 1.0f && std::fabs(p.c[1]) <= 1.0f && std::fabs(p.c[2]) <= 1.0f;
    };
    if (inside(corners[0]) && inside(corners[1]) && inside(corners[2])) {
        if (frontFacesOnly && !facesTheView(corners[0], corners[1], corners[2]))
            return false;
        depth = std::min({windowDepth(corners[0]), windowDepth(corners[1]), windowDepth(corners[2])});
        return true;
    }
    // Cut from the last corner on, plane by plane: x <= 1, x >= -1, y <= 1,
    // y >= -1, z >= -1, z <= 1.
    ClipPoint a[16] = {corners[2], corners[0], corners[1]}, b[16];
    int n = 3;
    for (int axis = 0; axis < 3 && n >= 3; ++axis) {
        if (axis < 2) {
            n = clipByPlane(a, n, b, axis, 1.0f);
            n = clipByPlane(b, n, a, axis, -1.0f);
        } else {
            n = clipByPlane(a, n, b, axis, -1.0f);
            n = clipByPlane(b, n, a, axis, 1.0f);
        }
    }
    if (n < 3)
        return false;
    depth = 2.0f;
    bool any = false;
    for (int i = 2; i < n; ++i) {
        if (frontFacesOnly && !facesTheView(a[i - 1], a[i], a[0]))
            continue;
        any = true;
        depth = std::min({depth, windowDepth(a[0]), windowDepth(a[i - 1]), windowDepth(a[i])});
    }
    return any;
}

}  // namespace

void VoxelMap::survey(const char* shapeName, const Surface& surface)
{
    std::printf("scanning....%s\n", shapeName);
    static Cells cells;
    std::memset(cells, 0, sizeof cells);
    const double scale = SPACING;
    std::printf("scale = %g\n", scale);

    const int viewport[4] = {0, 0, SCAN_PIXELS, SCAN_PIXELS};
    const double halfView = SCAN_PIXELS / 2.0;
    // The corners as GL holds them, in single precision.
    std::vector<float> corners(surface.triangles.size() * 9);
    for (std::size_t t = 0; t < surface.triangles.size(); ++t)
        for (int c = 0; c < 3; ++c)
            for (int axis = 0; axis < 3; ++axis)
                corners[9 * t + 3 * c + axis] = float(surface.triangles[t].corners[c][axis]);
    static float nearest[SCAN_PIXELS][SCAN_PIXELS];
    const std::vector<SurfaceTriangle>& triangles = surface.triangles;
    Matrix4f modelview = identity4f();
    for (int view = 0; view < 6; ++view) {
        for (auto& column : nearest)
            for (float& d : column)
                d = 2.0f;   // no hit
        // The modelview after each of the surface's turns, as GL's matrix
        // takes them one after the other.
        std::vector<Matrix4f> turned(1, modelview);
        for (const Surface::Turn& t : surface.turns)
            turned.push_back(times(turned.back(), rotation(t.degrees, t.axis)));
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            const float* v = &corners[9 * t];
            const Matrix4f& frame = turned[triangles[t].turnsBefore];
            // The pixels whose pick region may reach the triangle: its
            // extent in the view with pixels to spare.
            const Matrix4f origin = passMatrix(frame, 0, 0);
            const ClipPoint centred[3] = {toClip(origin, v), toClip(origin, v + 3), toClip(origin, v + 6)};
            double left = centred[0].c[0], right = left, bottom = centred[0].c[1], top = bottom;
            for (int c = 1; c < 3; ++c) {
                left = std::min(left, double(centred[c].c[0]));
                right = std::max(right, double(centred[c].c[0]));
                bottom = std::min(bottom, double(centred[c].c[1]));
                top = std::max(top, double(centred[c].c[1]));
            }
            const int x0 = std::max(0, int(std::floor(left)) - 2);
            const int x1 = std::min(SCAN_PIXELS - 1, int(std::ceil(right)) + 2);
            const int y0 = std::max(0, int(std::floor(bottom)) - 2);
            const int y1 = std::min(SCAN_PIXELS - 1, int(std::ceil(top)) + 2);
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y) {
                    const Matrix4f pass = passMatrix(frame, x, y);
                    const ClipPoint clip[3] = {toClip(pass, v), toClip(pass, v + 3), toClip(pass, v + 6)};
                    float depth = 0;
                    if (nearestInPass(clip, surface.frontFacesOnly, depth))
                        nearest[x][y] = std::min(nearest[x][y], depth);
                }
        }
        double mv[16];
        for (int e = 0; e < 16; ++e)
            mv[e] = modelview.m[e];
        for (int x = 0; x < SCAN_PIXELS; ++x) {
            for (int y = 0; y < SCAN_PIXELS; ++y) {
                if (nearest[x][y] > 1.0f)
                    continue;
                // The depth as a hit record holds it: scaled to 32 bits in
                // single precision.
                const float scaled = nearest[x][y] * 4294967296.0f;
                const std::uint32_t depth = scaled >= 4294967296.0f ? 0u : std::uint32_t(scaled);
                const double projection[16] = {halfView, 0, 0, 0, 0, halfView, 0, 0, 0, 0, -1, 0,
                                               halfView - x, halfView - y, 0, 1};
                double finalMatrix[16], inverse[16];
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j)
                        finalMatrix[4 * j + i] = projection[i] * mv[4 * j] + projection[4 + i] * mv[4 * j + 1] +
                                                 projection[8 + i] * mv[4 * j + 2] + projection[12 + i] * mv[4 * j + 3];
                if (!invert(finalMatrix, inverse))
                    continue;
                const double in[4] = {(x / double(SCAN_PIXELS) - viewport[0]) / viewport[2] * 2 - 1,
                                      (y / double(SCAN_PIXELS) - viewport[1]) / viewport[3] * 2 - 1,
                                      selection::depthFraction(depth) * 2 - 1, 1};
                double out[4];
                for (int i = 0; i < 4; ++i)
                    out[i] = inverse[i] * in[0] + inverse[4 + i] * in[1] + inverse[8 + i] * in[2] + inverse[12 + i] * in[3];
                if (out[3] == 0)
                    continue;
                const double px = out[0] / out[3], py = out[1] / out[3], pz = out[2] / out[3];
                const int i = roundHalfUp(px / scale) + 10;
                const int j = roundHalfUp(py / scale) + 10;
                const int k = roundHalfUp(pz / scale + 10);
                if (i >= 0 && i <= SIZE && j >= 0 && j <= SIZE && k >= 0 && k <= SIZE)
                    cells[i][j][k] = 1;
            }
        }
        if (view <= 2)
            modelview = times(modelview, rotation(90, 1));
        else if (view == 3)
            modelview = times(modelview, rotation(90, 0));
        else if (view == 4)
            modelview = times(modelview, rotation(180, 0));
    }
    fillColumns(cells);
    takeCells(cells);
}
