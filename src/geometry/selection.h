#pragma once
#include <cstdint>

// The core of a GL selection pass, shared by mouse picking (ship/picker) and
// the voxel scanner: the pick matrix over a small window region, the walk
// over the hit records for the nearest one, and un-projecting a window point
// at that depth. Callers own the selection buffer and hand it to GL with
// glSelectBuffer before the first pass.
//
// Draw only display lists between begin and end: Mesa leaks a buffer for
// every glBegin/glEnd drawn in selection mode.
namespace selection {

// Name of whatever is drawn before the caller loads a name of its own.
constexpr std::uint32_t NO_NAME = 0xFFFFFFFFu;
// The pick region, in pixels, centred on the point (at the layout's own
// 800 x 600 size: a pick at another size scales it with the layout).
constexpr double PICK_SIZE = 2.0;

// Enters selection mode with the name stack holding NO_NAME, selects the
// projection matrix and loads the pick matrix of the `size` x `size` region
// around window point (x, y) of `viewport` (x, y, width, height) onto an
// identity. The caller multiplies its own projection on top, selects the
// modelview matrix and draws.
void begin(double x, double y, const int viewport[4], double size = PICK_SIZE);

// What end() found.
struct Nearest {
    bool hit = false;                         // at least one record
    std::uint32_t depth = NO_NAME;            // smallest minimum depth
    const std::uint32_t* names = nullptr;     // that record's names, inside the buffer; null when none
};

// Saves the current modelview and projection matrices, leaves selection mode
// and walks the records in `buffer` (`size` words): the first record with
// the smallest minimum depth wins. An overflowing pass reads no record.
Nearest end(const std::uint32_t* buffer, int size, double modelview[16], double projection[16]);

// Window depth 0 (near) to 1 (far) of a depth read from a hit record.
inline double depthFraction(std::uint32_t depth) { return depth / 4294967295.0; }

// Un-projects window point (winX, winY, winZ) with the given matrices and
// viewport, as gluUnProject; returns its result.
int unProject(double winX, double winY, double winZ, const double modelview[16], const double projection[16],
              const int viewport[4], double* x, double* y, double* z);

}  // namespace selection
