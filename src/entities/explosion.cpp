#include "entities/explosion.h"

#include "entities/cube.h"
#include "entities/sphere.h"
#include "geometry/voxel_map.h"
#include "geometry/random.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr float SHRINK = 0.975f;
constexpr float SPEED_UP = 1.02f;
constexpr float FRAGMENT_SIZE = 0.1f;   // half the edge of a fresh cube

constexpr int BLAST_LIFETIME = 200;
constexpr float BLAST_GROWTH = 1.05f;
constexpr float INNER_SHARE = 0.85f;

}  // namespace

Explosion::Explosion(const VoxelMap& map)
{
    fragments.reserve(map.count());
    for (int x = 0; x < VoxelMap::SIZE; ++x)
        for (int y = 0; y < VoxelMap::SIZE; ++y)
            for (int z = 0; z < VoxelMap::SIZE; ++z) {
                if (!map.isSet(x, y, z))
                    continue;
                Fragment f;
                f.position[0] = (x - 10) * 0.1f;
                f.position[1] = (y - 10) * 0.1f;
                f.position[2] = (z - 10) * 0.1f;
                // Each cube gets its own speed: 0.02 to 0.11 of its distance
                // from the centre per step.
                float speed = float(randomNumber() % 10 + 2) / 100.0f;
                for (int a = 0; a < 3; ++a)
                    f.velocity[a] = f.position[a] * speed;
                fragments.push_back(f);
            }
    // Who lay next to whom: a face against a neighbour that has not moved
    // far from it does not show.
    std::vector<int> at(VoxelMap::SIZE * VoxelMap::SIZE * VoxelMap::SIZE, -1);
    auto cell = [](int x, int y, int z) { return (x * VoxelMap::SIZE + y) * VoxelMap::SIZE + z; };
    int index = 0;
    for (int x = 0; x < VoxelMap::SIZE; ++x)
        for (int y = 0; y < VoxelMap::SIZE; ++y)
            for (int z = 0; z < VoxelMap::SIZE; ++z)
                if (map.isSet(x, y, z))
                    at[cell(x, y, z)] = index++;
    neighbours.assign(fragments.size() * 6, -1);
    for (int x = 0; x < VoxelMap::SIZE; ++x)
        for (int y = 0; y < VoxelMap::SIZE; ++y)
            for (int z = 0; z < VoxelMap::SIZE; ++z) {
                const int self = at[cell(x, y, z)];
                if (self < 0)
                    continue;
                for (int face = 0; face < 6; ++face) {
                    const float* n = Cube::faces()[face].normal;
                    const int nx = x + int(n[0]), ny = y + int(n[1]), nz = z + int(n[2]);
                    if (nx >= 0 && ny >= 0 && nz >= 0 && nx < VoxelMap::SIZE && ny < VoxelMap::SIZE && nz < VoxelMap::SIZE)
                        neighbours[std::size_t(self) * 6 + face] = at[cell(nx, ny, nz)];
                }
            }
}

void Explosion::step()
{
    scale *= SHRINK;
    for (Fragment& f : fragments)
        for (int a = 0; a < 3; ++a) {
            f.position[a] += f.velocity[a];
            f.velocity[a] *= SPEED_UP;
        }
}

namespace {

// What a draw needs to know of the frame the debris is drawn in, read from
// GL once per draw: model-view M (a rotation, any scale and a translation),
// the projection P and the viewport.
struct DrawFrame {
    float clip[16];          // P M, column-major
    float eye[3];            // the eye in model space
    float reach[6];          // how far each of the view's six sides, as
                             // w +- x, y or z of clip, moves per model unit
    float pixelArea = 0.0f;  // window pixels per model area at depth 1
    float window[4] = {};    // viewport: x, y, width / 2, height / 2
    bool perspective = false;

    DrawFrame()
    {
        float m[16], p[16];
        GLint viewport[4];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += p[4 * k + r] * m[4 * c + k];
                clip[4 * c + r] = sum;
            }
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                const float sign = side == 0 ? 1.0f : -1.0f;
                float length2 = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    const float c = clip[4 * k + 3] + sign * clip[4 * k + axis];
                    length2 += c * c;
                }
                reach[2 * axis + side] = std::sqrt(length2);
            }
        // The 3 x 3 part inverted by its cofactors; the eye is the inverse
        // applied to minus the translation.
        const float a = m[0], b = m[4], c = m[8];
        const float d = m[1], e = m[5], f = m[9];
        const float g = m[2], h = m[6], k = m[10];
        const float co0 = e * k - f * h, co1 = f * g - d * k, co2 = d * h - e * g;
        const float det = a * co0 + b * co1 + c * co2;
        // A perspective divides by the depth alone: w = -z in the eye.
        perspective = p[3] == 0.0f && p[7] == 0.0f && p[11] == -1.0f && p[15] == 0.0f && det != 0.0f;
        if (det == 0.0f) {
            eye[0] = eye[1] = eye[2] = 0.0f;
            return;
        }
        const float inv[9] = {co0 / det, (c * h - b * k) / det, (b * f - c * e) / det,
                              co1 / det, (a * k - c * g) / det, (c * d - a * f) / det,
                              co2 / det, (b * g - a * h) / det, (a * e - b * d) / det};
        for (int r = 0; r < 3; ++r)
            eye[r] = -(inv[r * 3] * m[12] + inv[r * 3 + 1] * m[13] + inv[r * 3 + 2] * m[14]);
        window[0] = float(viewport[0]);
        window[1] = float(viewport[1]);
        window[2] = viewport[2] / 2.0f;
        window[3] = viewport[3] / 2.0f;
        pixelArea = std::fabs(p[0] * window[2] * p[5] * window[3] * det);
    }
};

// Rounding down within the window's range, without a call into the maths
// library.
inline int floorOf(float v)
{
    const int i = int(v);
    return i - (float(i) > v ? 1 : 0);
}

// How many pixel centres along one axis of the window a square of `side`
// pixels centred at `at` covers.
inline int centresCovered(float at, float side)
{
    const int first = -floorOf(0.5f + side / 2 - at);
    const int last = floorOf(at + side / 2 - 0.5f);
    return last >= first ? last - first + 1 : 0;
}

// The first pixel a square point `width` wide at `at` fills along one axis
// (GL centres an odd width on its pixel, an even one on the nearest pixel
// corner); false where `at` lies so close to the turn that the rasteriser
// could take either pixel.
inline bool firstPixel(float at, int width, int& first)
{
    const float start = at - (width - 1) / 2.0f;
    first = floorOf(start);
    const float fraction = start - float(first);
    return fraction > 1e-3f && fraction < 1.0f - 1e-3f;
}

// The depth of the nearest debris drawn so far over a box of the window's
// pixels: what a later, farther piece would be hidden behind.
class CoverMap {
public:
    CoverMap(std::vector<float>& depths, int x, int y, int width, int height)
        : depths(depths), x0(x), y0(y), width(width), height(height)
    {
        depths.assign(std::size_t(width) * height, std::numeric_limits<float>::infinity());
    }

    // Whether every pixel of [x, x + w) x [y, y + h) lies in the box with
    // something nearer than `depth` on it.
    bool hides(int x, int y, int w, int h, float depth) const
    {
        x -= x0;
        y -= y0;
        if (x < 0 || y < 0 || x + w > width || y + h > height || w <= 0 || h <= 0)
            return false;
        for (int j = y; j < y + h; ++j) {
            const float* row = &depths[std::size_t(j) * width];
            for (int i = x; i < x + w; ++i)
                if (!(row[i] < depth))
                    return false;
        }
        return true;
    }

    // Something at `depth` now fills [x, x + w) x [y, y + h).
    void fill(int x, int y, int w, int h, float depth)
    {
        const int i0 = std::max(x - x0, 0), i1 = std::min(x - x0 + w, width);
        const int j0 = std::max(y - y0, 0), j1 = std::min(y - y0 + h, height);
        for (int j = j0; j < j1; ++j) {
            float* row = &depths[std::size_t(j) * width];
            for (int i = i0; i < i1; ++i)
                row[i] = std::min(row[i], depth);
        }
    }

private:
    std::vector<float>& depths;
    const int x0, y0, width, height;
};

// A burst's box on screen is left without a cover map beyond this many
// pixels: clearing it would cost more than the hidden pieces.
constexpr int LARGEST_COVER_MAP = 1 << 18;
constexpr int DEPTH_BUCKETS = 256;

}  // namespace

// The cubes go to GL as arrays rather than as a list call each under its
// own matrix: a planet bursts into thousands of them, and one call per cube
// took more time than all the rest of a frame.
//
// Most cubes cover a few pixels or none, and those are sent as square
// points, one corner to light and transform in place of twelve: a point as
// wide as the cube's outline is on screen (its area: a cube's outline seen
// along d covers |d.x| + |d.y| + |d.z| over |d| times the area of a face),
// lit as one of the faces the eye sees, chosen (the same way every draw)
// as often as the face shows: by its share of the outline and by how much
// of it a neighbour still hides (a fresh burst shows only its outer faces).
// Over the burst the points take on the faces' light in the shares the
// cubes would show it. A cube under a pixel wide
// lights a pixel only where its outline holds the pixel's centre, as the
// rasteriser would fill it. The larger cubes get their faces. Where GL
// would cull the faces turned away from the eye, or where they could not
// show through the opaque faces in front, only the (at most three) faces
// turned to the eye are sent: half the corners to light and transform.
// See-through debris keeps every face, as its layers show through each
// other.
//
// Cubes wholly outside the view are left out. Opaque debris leaves out what
// cannot show: points wholly behind nearer points of the same burst (taken
// nearest first, a point is hidden when every pixel it fills already holds
// something nearer), and faces still wholly inside the neighbour they
// started against. A fresh burst is a solid block of cubes, most of them
// inside: a cube with every face inside a neighbour is not sent at all.
void Explosion::draw()
{
    const float size = FRAGMENT_SIZE * scale;
    const bool blend = glIsEnabled(GL_BLEND);
    const bool frontOnly = glIsEnabled(GL_CULL_FACE) || !blend;
    const DrawFrame frame;
    const bool asPoints = frontOnly && frame.perspective;
    // A cube's outline is (2 size)^2 l1 pixelArea / w^3 pixels, l1 the
    // model-space distance to the eye summed over the axes and w the depth.
    const float outlineArea = 4.0f * size * size * frame.pixelArea;
    const float facesFrom = FACES_FROM_PIXELS * FACES_FROM_PIXELS;
    const float radius = size * std::sqrt(3.0f);

    // Leaving out what cannot show: only where what is in front is opaque
    // and keeps what it hides from being drawn over it.
    GLboolean depthWrites = GL_FALSE;
    GLint depthTest = GL_LESS;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glGetIntegerv(GL_DEPTH_FUNC, &depthTest);
    const bool opaque = !blend && depthWrites && glIsEnabled(GL_DEPTH_TEST) &&
                        (depthTest == GL_LESS || depthTest == GL_LEQUAL);

    pieces.clear();
    pieces.reserve(fragments.size());
    float nearest = std::numeric_limits<float>::infinity(), farthest = 0.0f;
    float box[4] = {nearest, nearest, -nearest, -nearest};   // of the points' centres
    const float* c = frame.clip;
    const float* r = frame.reach;
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        if (opaque && enclosed(unsigned(i), size))
            continue;
        const float* at = fragments[i].position;
        const float x = c[0] * at[0] + c[4] * at[1] + c[8] * at[2] + c[12];
        const float y = c[1] * at[0] + c[5] * at[1] + c[9] * at[2] + c[13];
        const float z = c[2] * at[0] + c[6] * at[1] + c[10] * at[2] + c[14];
        const float w = c[3] * at[0] + c[7] * at[1] + c[11] * at[2] + c[15];
        if (w + x < -radius * r[0] || w - x < -radius * r[1] || w + y < -radius * r[2] ||
            w - y < -radius * r[3] || w + z < -radius * r[4] || w - z < -radius * r[5])
            continue;
        Piece piece{0.0f, 0.0f, w, 0, unsigned(i)};
        if (asPoints && w > 0.0f) {
            const float perW = 1.0f / w;
            piece.x = frame.window[0] + (x * perW + 1.0f) * frame.window[2];
            piece.y = frame.window[1] + (y * perW + 1.0f) * frame.window[3];
            const float l1 = std::fabs(frame.eye[0] - at[0]) + std::fabs(frame.eye[1] - at[1]) +
                             std::fabs(frame.eye[2] - at[2]);
            const float area = outlineArea * l1 * perW * perW * perW;
            // A point whose centre leaves the view is not drawn at all.
            if (area < facesFrom && std::fabs(x) < w && std::fabs(y) < w) {
                const float side = std::sqrt(area);
                const int across = centresCovered(piece.x, side);
                const int up = centresCovered(piece.y, side);
                if (across == 0 || up == 0)
                    continue;
                // Covering m by m + 1 centres, the point is m or m + 1 wide
                // in the shares that keep m (m + 1) pixels on average.
                int width = std::min(across, up);
                if (across != up && (unsigned(i) * 2654435761u >> 8) % unsigned(2 * width + 1) >= unsigned(width + 1))
                    ++width;
                piece.width = std::min(width, LARGEST_POINT);
                box[0] = std::min(box[0], piece.x);
                box[1] = std::min(box[1], piece.y);
                box[2] = std::max(box[2], piece.x);
                box[3] = std::max(box[3], piece.y);
            }
        }
        nearest = std::min(nearest, w);
        farthest = std::max(farthest, w);
        pieces.push_back(piece);
    }

    // The box round the points, within the viewport.
    for (int a = 0; a < 2; ++a)
        for (int side = 0; side < 2; ++side) {
            float& edge = box[a + 2 * side];
            edge = std::max(frame.window[a], std::min(edge, frame.window[a] + 2 * frame.window[2 + a]));
        }
    const int boxX = floorOf(box[0]) - LARGEST_POINT, boxY = floorOf(box[1]) - LARGEST_POINT;
    const int boxWidth = floorOf(box[2]) + LARGEST_POINT + 1 - boxX;
    const int boxHeight = floorOf(box[3]) + LARGEST_POINT + 1 - boxY;
    const bool hiding = opaque && boxWidth > 0 && boxHeight > 0 && boxWidth * boxHeight <= LARGEST_COVER_MAP;
    if (hiding) {
        // Nearest first: the pieces by depth in buckets.
        order.resize(pieces.size());
        bucketStarts.assign(DEPTH_BUCKETS + 1, 0);
        const float perBucket = DEPTH_BUCKETS / std::max(farthest - nearest, 1e-6f);
        auto bucketOf = [&](const Piece& p) {
            return std::min(int((p.w - nearest) * perBucket), DEPTH_BUCKETS - 1);
        };
        for (const Piece& p : pieces)
            ++bucketStarts[bucketOf(p) + 1];
        for (int b = 0; b < DEPTH_BUCKETS; ++b)
            bucketStarts[b + 1] += bucketStarts[b];
        for (unsigned k = 0; k < pieces.size(); ++k)
            order[bucketStarts[bucketOf(pieces[k])]++] = k;

        CoverMap cover(covered, boxX, boxY, boxWidth, boxHeight);
        for (unsigned k : order) {
            Piece& p = pieces[k];
            if (p.width <= 0)
                continue;
            // Where the rasteriser could take either pixel, a pixel more
            // each way must be hidden, and nothing is known filled.
            int x, y;
            const bool sureX = firstPixel(p.x, p.width, x), sureY = firstPixel(p.y, p.width, y);
            if (cover.hides(x - !sureX, y - !sureY, p.width + 2 * !sureX, p.width + 2 * !sureY, p.w))
                p.width = -1;
            else if (sureX && sureY)
                cover.fill(x, y, p.width, p.width, p.w);
        }
    }

    constexpr int CORNERS = 24;   // six faces of four
    vertices.resize(pieces.size() * CORNERS * 3);
    normals.resize(vertices.size());
    float* v = vertices.data();
    float* n = normals.data();
    float* point[LARGEST_POINT + 1];
    for (int width = 1; width <= LARGEST_POINT; ++width) {
        points[width].resize(pieces.size() * 6);
        point[width] = points[width].data();
    }
    // See-through debris goes in voxel order, as it always has: its layers
    // blend in the order they come.
    for (unsigned next = 0; next < pieces.size(); ++next) {
        const Piece& p = pieces[hiding ? order[next] : next];
        if (p.width < 0)
            continue;
        const float* at = fragments[p.fragment].position;
        const float toEye[3] = {frame.eye[0] - at[0], frame.eye[1] - at[1], frame.eye[2] - at[2]};
        if (p.width > 0) {
            float weight[3], sum = 0.0f;
            for (int a = 0; a < 3; ++a) {
                weight[a] = std::fabs(toEye[a]) * shown(p.fragment, a, toEye[a] > 0.0f, size);
                sum += weight[a];
            }
            if (sum <= 0.0f)   // every face against a neighbour: light it as if bare
                for (int a = 0; a < 3; ++a)
                    sum += weight[a] = std::fabs(toEye[a]);
            // One of the faces, each as often as it shows: over the burst the
            // points take on the faces' light in the shares the cubes show it.
            float pick = float(p.fragment * 2246822519u >> 8) * (1.0f / 16777216.0f) * sum;
            int axis = 0;
            while (axis < 2 && pick >= weight[axis])
                pick -= weight[axis++];
            float*& out = point[p.width];
            for (int a = 0; a < 3; ++a) {
                out[a] = at[a];
                out[3 + a] = a == axis ? (toEye[a] > 0.0f ? 1.0f : -1.0f) : 0.0f;
            }
            out += 6;
            continue;
        }
        for (int f = 0; f < 6; ++f) {
            const Cube::Face& face = Cube::faces()[f];
            if (frontOnly) {
                // The face's plane lies `size` out from the centre along
                // its normal; it faces the eye when the eye is beyond it.
                float ahead = -size;
                for (int a = 0; a < 3; ++a)
                    ahead += toEye[a] * face.normal[a];
                if (ahead <= 0.0f)
                    continue;
            }
            // A face still wholly inside its neighbour cannot show through
            // the neighbour's own faces, unless they are see-through.
            if (opaque && shown(p.fragment, 2 - f / 2, f % 2 == 0, size) == 0.0f)
                continue;
            for (const float* corner : face.corners)
                for (int a = 0; a < 3; ++a) {
                    *v++ = at[a] + size * corner[a];
                    *n++ = face.normal[a];
                }
        }
    }
    const GLsizei corners = GLsizei((v - vertices.data()) / 3);
    GLsizei pointCounts[LARGEST_POINT + 1] = {};
    for (int width = 1; width <= LARGEST_POINT; ++width)
        pointCounts[width] = GLsizei((point[width] - points[width].data()) / 6);
    glColor4f(1, 1, 1, 0.8f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (corners > 0) {
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        glNormalPointer(GL_FLOAT, 0, normals.data());
        glDrawArrays(GL_QUADS, 0, corners);
    }
    drawPoints(pointCounts);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// How much of a fragment's face along `axis` (outward on the `plus` side)
// shows: none where the neighbour that started against it still covers it,
// the uncovered share where it has moved partly off.
float Explosion::shown(unsigned fragment, int axis, bool plus, float size) const
{
    // Cube::faces(): +z, -z, +y, -y, +x, -x.
    const int face = (2 - axis) * 2 + (plus ? 0 : 1);
    const int other = neighbours[std::size_t(fragment) * 6 + face];
    if (other < 0)
        return 1.0f;
    const float* self = fragments[fragment].position;
    const float* next = fragments[std::size_t(other)].position;
    const float along = plus ? next[axis] - self[axis] : self[axis] - next[axis];
    // The neighbour's cube reaches the face's plane, `size` out.
    if (along < 0.0f || along > 2.0f * size)
        return 1.0f;
    float covered = 1.0f;
    for (int a = 0; a < 3; ++a)
        if (a != axis)
            covered *= std::max(0.0f, 1.0f - std::fabs(next[a] - self[a]) / (2.0f * size));
    return 1.0f - covered;
}

// Whether every face of the fragment still lies wholly inside a neighbour.
bool Explosion::enclosed(unsigned fragment, float size) const
{
    for (int face = 0; face < 6; ++face)
        if (shown(fragment, 2 - face / 2, face % 2 == 0, size) > 0.0f)
            return false;
    return true;
}

// Square points, each width in one call.
void Explosion::drawPoints(const int counts[])
{
    bool any = false;
    for (int width = 1; width <= LARGEST_POINT; ++width)
        any = any || counts[width] > 0;
    if (!any)
        return;
    const bool smooth = glIsEnabled(GL_POINT_SMOOTH);
    GLfloat pointSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    glDisable(GL_POINT_SMOOTH);
    constexpr GLsizei STRIDE = 6 * sizeof(float);
    for (int width = 1; width <= LARGEST_POINT; ++width) {
        if (counts[width] == 0)
            continue;
        glPointSize(float(width));
        glVertexPointer(3, GL_FLOAT, STRIDE, points[width].data());
        glNormalPointer(GL_FLOAT, STRIDE, points[width].data() + 3);
        glDrawArrays(GL_POINTS, 0, counts[width]);
    }
    glPointSize(pointSize);
    if (smooth)
        glEnable(GL_POINT_SMOOTH);
}

AtomicBlast::AtomicBlast(float radius)
    : Entity("AtomicBlast", 1.0f),
      inner(new TranslucentSphere("AtomicBlast", Vector(1.0f, 1.0f, 0.0f, 0.5f), radius * INNER_SHARE, 1.0f)),
      outer(new TranslucentSphere("AtomicBlast", Vector(1.0f, 0.0f, 0.0f, 0.5f), radius, 1.0f))
{
    actPeriod = 1;
    lifetime = BLAST_LIFETIME;
    radius_ = radius;
}

AtomicBlast::~AtomicBlast()
{
    delete inner;
    delete outer;
}

void AtomicBlast::act()
{
    radius_ *= BLAST_GROWTH;
    outer->setRadius(radius_);
    inner->setRadius(radius_ * INNER_SHARE);
}

// Drawn even in a picking pass (the balls are rendered as if not picking),
// so a blast can be picked under the name the World loaded for it.
void AtomicBlast::draw(bool /*picking*/, bool /*detailed*/)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    inner->render(false, false);
    outer->render(false, false);
    glPopMatrix();
}
