#pragma once
#include <cstdint>
#include <functional>
#include <string>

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

// Which of the 20 x 20 x 20 points of a shape's model space, spaced 0.1 apart
// over the cube from -1 to 1, lie inside the shape. Voxel (i, j, k) stands
// for the point ((i - 10) * 0.1, (j - 10) * 0.1, (k - 10) * 0.1). Its one use
// is the debris of an explosion.
//
// Each shape class keeps one map for the run. It is read from the class's
// cache file (see forShape) or, when that is missing or damaged,
// computed by drawing the shape in GL selection mode from six directions and
// written to the file. The file is 400 words of 4 bytes, most significant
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
    BitSet32 words[WORDS];
};
