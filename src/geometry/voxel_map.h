#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A 32-bit set of bits; a voxel map keeps one per column of voxels.
class BitSet32 {
public:
    BitSet32() = default;
    explicit BitSet32(std::uint32_t bits) : bits(bits) {}

    bool test(int b) const { return (bits & MASKS[b]) != 0; }
    void set(int b) { bits |= MASKS[b]; }
    int count() const;

    std::uint32_t bits = 0;

private:
    // Single-bit masks, MASKS[b] = 2 to the power b.
    static const std::uint32_t MASKS[32];
};

// A shape's bare surface in its model space, as its display lists draw it:
// triangles, quads split as GL splits them (corners 0 1 3, then 1 2 3),
// each drawn after the turns of the matrix that came before it.
struct SurfaceTriangle {
    double corners[3][3];
    std::size_t turnsBefore = 0;
};
struct Surface {
    std::vector<SurfaceTriangle> triangles;
    // A turn of the matrix by `degrees` about the x (axis 0) or y (axis 1)
    // axis, as glRotatef takes it, before the triangles added after it.
    struct Turn {
        float degrees;
        int axis;
    };
    std::vector<Turn> turns;
    void turn(float degrees, int axis) { turns.push_back({degrees, axis}); }
    // Only the faces turned towards the view count (counter-clockwise in
    // the window), as when GL culls back faces.
    bool frontFacesOnly = false;
};
void addTriangle(Surface& surface, const float* a, const float* b, const float* c);
void addQuad(Surface& surface, const float* a, const float* b, const float* c, const float* d);
// A convex polygon of n corners (x, y, z each), as a fan from the first.
void addPolygon(Surface& surface, const float* corners, int n);

// Which of the 20 x 20 x 20 points of a shape's model space, spaced 0.1 apart
// over the cube from -1 to 1, lie inside the shape. Voxel (i, j, k) stands
// for the point ((i - 10) * 0.1, (j - 10) * 0.1, (k - 10) * 0.1). Its one use
// is the debris of an explosion.
//
// Each shape class keeps one map for the run. It is read from the class's
// cache file (see forSurface) or, when that is missing or damaged, computed
// and written to the file: the game's shapes compute it on the CPU from
// their surfaces, as the GL selection scan from six directions (still here,
// forShape and scan) found it, so that an explosion is the same on every
// machine whatever its GL driver. The file is 400 words of 4 bytes, most significant
// byte first: word (i, j), column (i, j, 0 .. 19) with bit k for voxel
// (i, j, k), at offset 4 * (20 * i + j). No word ever has a bit above 19.
class VoxelMap {
public:
    static constexpr int SIZE = 20;
    static constexpr int WORDS = SIZE * SIZE;
    static constexpr int FILE_BYTES = WORDS * 4;
    static constexpr double SPACING = 0.1;
    static constexpr int SCAN_PIXELS = 50;    // each view is scanned on a 50 x 50 grid
    // The scan rule's version: raise it whenever a change to the scan (the
    // views, the rounding, the fill) would give other maps, and every cache
    // of the old rule is left aside and scanned again once.
    static constexpr int SCAN_VERSION = 1;

    // The cache's file name for a shape: "Sphere.voxels" for the first rule,
    // as the caches have always been named, "Sphere.v2.voxels" for the next.
    static std::string cacheName(const char* shapeName, int scanVersion = SCAN_VERSION);

    // The map of a shape class, kept for the run: its cache is the file named
    // after the shape ("Sphere.voxels") in the game's cache folder, which is
    // the working directory when the game runs from its build folder.
    static VoxelMap* forShape(const char* shapeName, const std::function<void()>& drawShape);
    // The same, the map computed on the CPU from the shape's surface (made
    // only when there is no cache): what the game's shapes use, so that a
    // GL driver decides nothing about an explosion.
    // A shape whose map differs from the one its old scan made gives a
    // later scanVersion, so that no machine goes on reading the old cache.
    static VoxelMap* forSurface(const char* shapeName, const std::function<Surface()>& surface,
                                int scanVersion = SCAN_VERSION);

    // An empty map.
    VoxelMap() = default;
    // The shape's map from the file `fileName`, taken as it is, or scanned
    // and written there. drawShape draws the bare shape in model space with display lists only;
    // scanning needs a current GL context, reading does not.
    VoxelMap(const char* fileName, const char* shapeName, const std::function<void()>& drawShape);

    // i, j, k from 0 to 19.
    bool isSet(int i, int j, int k) const { return words[SIZE * i + j].test(k); }
    void set(int i, int j, int k) { words[SIZE * i + j].set(k); }
    const BitSet32& word(int i, int j) const { return words[SIZE * i + j]; }
    int count() const;                     // voxels set
    void clear();
    bool operator==(const VoxelMap& other) const;

    // The pieces of construction, each printing its own console lines.
    enum class ReadResult { READ, MISSING, DAMAGED };
    // Fills the map from a cache file. A missing file reads nothing; a file
    // that is not exactly a whole map (not a plain file, wrong size, failed
    // read, bits above 19, no voxel at all) is reported on one line and
    // leaves the map empty. Never waits on a pipe or a device.
    ReadResult read(const char* fileName);
    // Draws the shape from six directions in selection mode and fills the
    // map. Leaves a 50 x 50 viewport and the projection matrix selected.
    void scan(const char* shapeName, const std::function<void()>& drawShape);
    // The same scan computed on the CPU from the shape's surface: for each
    // view and each pixel of the 50 x 50 grid, the nearest depth of the
    // surface within the 2 x 2 pixel pick region (as GL's selection clips
    // it), un-projected the way the scan does. Plain arithmetic, no GL:
    // the same bits on every machine, and no context needed.
    void survey(const char* shapeName, const Surface& surface);
    // 20 blocks of 20 lines of 20 digits, k = 0 first, each block followed by
    // an empty line.
    void print() const;
    // Writes the cache file atomically (a temporary file of its own, then a
    // rename); a failure is reported on one line, the map stays as it is and
    // the file is left as it was.
    bool write(const char* fileName) const;

    // Cells of a scan: indexes 0 to 20 (a hit at the far edge lands on 20,
    // which is never read).
    using Cells = int[SIZE + 1][SIZE + 1][SIZE + 1];
    // Fills each column (i, j) between its surface cells: one scanner moves
    // down from k = 19 and one up from k = 0 towards the middle, each
    // starting outside; every surface cell it meets toggles it, and it marks
    // the empty cells it passes while inside.
    static void fillColumns(Cells& cells);
    // Sets bit k of word (i, j) for every cell (i, j, k) holding 1.
    void takeCells(const Cells& cells);

private:
    // Reads the cache, or makes the map with `make` and writes it, with the
    // console lines of either.
    void readOrMake(const char* fileName, const std::function<void()>& make);

    BitSet32 words[WORDS];
};
