// The spiky alien's dodecahedron tables, checked by their geometry, and the
// plain float-triple helpers they are built with.
#include "geometry/dodecahedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The golden ratio rounded to float; the ring heights below are PHI + 1 and PHI - 1.
const float PHI = 1.6180340f;
// A regular pentagon with circumradius R has side 2R·sin(36°), so with ring radius 2 this is the
// edge length (about 2.3511).
const float EDGE = 4.0f * std::sin(3.14159265f / 5.0f);          // about 2.3511
// The length of corner (2, 0, -(PHI + 1)), which the rings test expects. PHI + 1 ≈ 2.618 squares
// to ≈ 6.854, and sqrt(4 + 6.854) ≈ 3.2946.
const float CIRCUMRADIUS = std::sqrt(4.0f + (PHI + 1) * (PHI + 1));  // about 3.2946

// Runs the action with stdout captured and returns what it printed. The fflush is there so printf
// output still sitting in the buffer is included in the capture.
std::string stdoutOf(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Goes through sub3 and length3, so the geometry checks also exercise the helpers under test.
float distance(const float* a, const float* b)
{
    float d[3];
    sub3(a, b, d);
    return length3(d);
}

float dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Rebuilds the global tables before every test, so no test depends on another having built them.
class Dodecahedron : public ::testing::Test {
protected:
    void SetUp() override { buildDodecahedronTables(); }
};

TEST_F(Dodecahedron, CornersLieOnTheCircumsphere)
{
    // Pins the constant itself, so a slip in its formula shows up here rather than as 20 corner
    // failures.
    EXPECT_NEAR(CIRCUMRADIUS, 3.2946f, 1e-4f);
    // Four rings of five corners each make up the 20 corners.
    for (int r = 0; r < 4; ++r)
        for (int p = 0; p < 5; ++p)
            EXPECT_NEAR(length3(dodecahedronCorners[r][p]), CIRCUMRADIUS, 1e-4f) << "ring " << r << " corner " << p;
}

// Rings 0 and 3 have radius 2 at z = ∓(PHI + 1), and rings 1 and 2 have radius 2·PHI at z = ∓(PHI
// - 1). Rings 2 and 3 start 36 degrees round, and corners step by 72 degrees.
TEST_F(Dodecahedron, RingsAreWhereTheyBelong)
{
    struct Case {
        int ring, corner;
        float x, y, z;
    };
    const float c36 = std::cos(3.14159265f / 5), s36 = std::sin(3.14159265f / 5);
    const std::vector<Case> cases = {
        {0, 0, 2, 0, -(PHI + 1)},
        {1, 0, 2 * PHI, 0, -(PHI - 1)},
        {2, 0, 2 * PHI * c36, 2 * PHI * s36, PHI - 1},
        {3, 0, 2 * c36, 2 * s36, PHI + 1},
        {3, 2, -2, 0, PHI + 1},  // 36 + 144 degrees
    };
    for (const Case& c : cases) {
        const float* v = dodecahedronCorners[c.ring][c.corner];
        EXPECT_NEAR(v[0], c.x, 1e-5f);
        EXPECT_NEAR(v[1], c.y, 1e-5f);
        EXPECT_NEAR(v[2], c.z, 1e-5f);
    }
}

TEST_F(Dodecahedron, ThirtyEqualEdgesAndEveryCornerOnThreeFaces)
{
    // An edge is stored with its lower address first, so an edge counts once whichever of its two
    // faces lists it and in whichever direction.
    std::set<std::pair<const float*, const float*>> edges;
    std::map<const float*, int> facesPerCorner;
    // Corners are identified by address in the contiguous table; 20 corners of 3 floats end at
    // first + 60.
    const float* first = &dodecahedronCorners[0][0][0];
    for (int u = 0; u < 12; ++u) {
        for (int k = 0; k < 5; ++k) {
            const float* a = dodecahedronFaces[u][k];
            const float* b = dodecahedronFaces[u][(k + 1) % 5];
            // Each face entry must point at the start of a triple inside the corner table, not at
            // a copy or into the middle of one.
            ASSERT_GE(a, first);
            ASSERT_LT(a, first + 60);
            ASSERT_EQ((a - first) % 3, 0);
            edges.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
            ++facesPerCorner[a];
        }
    }
    // 12 faces × 5 edges, with each edge shared by exactly two faces, gives 30.
    EXPECT_EQ(edges.size(), 30u);
    EXPECT_NEAR(EDGE, 2.3511f, 1e-4f);
    for (const auto& e : edges)
        EXPECT_NEAR(distance(e.first, e.second), EDGE, 1e-4f);
    // 60 face slots spread over 20 corners means each corner appears exactly three times.
    EXPECT_EQ(facesPerCorner.size(), 20u);
    for (const auto& c : facesPerCorner)
        EXPECT_EQ(c.second, 3);
}

TEST_F(Dodecahedron, FacesAreRegularFlatPentagons)
{
    for (int u = 0; u < 12; ++u) {
        SCOPED_TRACE(u);
        for (int k = 0; k < 5; ++k) {
            const float* a = dodecahedronFaces[u][k];
            // Diagonals of a regular pentagon are the golden ratio times its side.
            EXPECT_NEAR(distance(a, dodecahedronFaces[u][(k + 2) % 5]), PHI * EDGE, 1e-4f);
            // Every corner in the face's plane.
            float d[3];
            // A corner lies in the face's plane when its offset from the centre is perpendicular
            // to the normal.
            sub3(a, faceCentres[u], d);
            EXPECT_NEAR(dot3(d, faceNormals[u]), 0.0f, 1e-5f);
        }
    }
}

TEST_F(Dodecahedron, CentresAreTheMeanOfTheirCorners)
{
    for (int u = 0; u < 12; ++u) {
        float sum[3] = {0, 0, 0};
        // Sum of the five corners, written in place since add3 is allowed to write into its own
        // argument.
        for (int k = 0; k < 5; ++k)
            add3(sum, dodecahedronFaces[u][k], sum);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(faceCentres[u][i], sum[i] / 5, 1e-5f);
        // All faces are equally far from the middle: the top cap's height.
        EXPECT_NEAR(length3(faceCentres[u]), PHI + 1, 1e-4f);
    }
}

TEST_F(Dodecahedron, NormalsPointOutwardThroughTheCentres)
{
    const float bottom[3] = {0, 0, -1}, top[3] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        // Face 0 is the bottom cap and face 11 the top cap, both exact to 1e-6.
        EXPECT_NEAR(faceNormals[0][i], bottom[i], 1e-6f);
        EXPECT_NEAR(faceNormals[11][i], top[i], 1e-6f);
    }
    for (int u = 0; u < 12; ++u) {
        SCOPED_TRACE(u);
        EXPECT_NEAR(length3(faceNormals[u]), 1.0f, 1e-5f);
        float direction[3];
        // copy3 returns its destination, so the copy of the centre can be normalised in one
        // expression.
        normalize3(copy3(faceCentres[u], direction));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(faceNormals[u][i], direction[i], 1e-5f);
        // Counter-clockwise from outside at every corner, not just the first.
        for (int k = 0; k < 5; ++k) {
            float n[3];
            normal3(dodecahedronFaces[u][k], dodecahedronFaces[u][(k + 1) % 5], dodecahedronFaces[u][(k + 2) % 5], n);
            // Above 0.999 requires normal3's result to be of unit length and to point the same way
            // as the face normal, which fails if any corner triple winds clockwise.
            EXPECT_GT(dot3(n, faceNormals[u]), 0.999f);
        }
    }
}

TEST_F(Dodecahedron, FaceOrderMatchesTheSpikeLayout)
{
    // Spikes are stood on faces by index, so the order is part of the shape.
    EXPECT_EQ(dodecahedronFaces[0][0], dodecahedronCorners[0][4]);
    EXPECT_EQ(dodecahedronFaces[0][4], dodecahedronCorners[0][0]);
    EXPECT_EQ(dodecahedronFaces[1][2], dodecahedronCorners[1][1]);
    EXPECT_EQ(dodecahedronFaces[5][1], dodecahedronCorners[0][0]);  // p + 1 wraps
    EXPECT_EQ(dodecahedronFaces[6][3], dodecahedronCorners[3][0]);
    EXPECT_EQ(dodecahedronFaces[10][0], dodecahedronCorners[1][0]);
    EXPECT_EQ(dodecahedronFaces[11][3], dodecahedronCorners[3][3]);
}

// Compares with EXPECT_EQ, not NEAR: a second build must give bit-identical normals rather than
// accumulating into the old tables.
TEST_F(Dodecahedron, RebuildingGivesTheSameTables)
{
    float before[12][3];
    for (int u = 0; u < 12; ++u)
        copy3(faceNormals[u], before[u]);
    buildDodecahedronTables();
    for (int u = 0; u < 12; ++u)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(before[u][i], faceNormals[u][i]);
}

TEST(PentagonRing, WritesOnlyItsRing)
{
    float corners[4][5][3] = {};
    // Ring 2 at height 5, radius 2, first corner at 0.5 radians; corner p then sits at 0.5 +
    // p·72°.
    pentagonRing(2, 5.0f, 2.0f, 0.5f, corners);
    for (int p = 0; p < 5; ++p) {
        float a = 0.5f + p * 2 * 3.14159265f / 5;
        EXPECT_NEAR(corners[2][p][0], 2 * std::cos(a), 1e-5f);
        EXPECT_NEAR(corners[2][p][1], 2 * std::sin(a), 1e-5f);
        EXPECT_EQ(corners[2][p][2], 5.0f);
        // The other rings were zero-initialised and must stay zero.
        for (int r : {0, 1, 3})
            EXPECT_EQ(length3(corners[r][p]), 0.0f);
    }
}

// Each case runs one helper on out, then checks what it printed and the three values it left in
// out.
TEST(FloatTriples, Results)
{
    struct Case {
        const char* name;
        std::function<void(float out[3])> operation;
        std::vector<float> expected;
        const char* printed;
    };
    const float a[3] = {1, 2, 3}, b[3] = {4, -5, 0.5f};
    const std::vector<Case> cases = {
        {"sub3", [&](float out[3]) { sub3(a, b, out); }, {-3, 7, 2.5f}, ""},
        {"add3", [&](float out[3]) { add3(a, b, out); }, {5, -3, 3.5f}, ""},
        {"copy3", [&](float out[3]) { EXPECT_EQ(copy3(b, out), out); }, {4, -5, 0.5f}, ""},
        {"scale3", [&](float out[3]) { copy3(a, out); EXPECT_EQ(scale3(out, -2), out); }, {-2, -4, -6}, ""},
        {"normalize3", [&](float out[3]) { out[0] = 3; out[1] = 0; out[2] = 4; normalize3(out); },
         {0.6f, 0, 0.8f}, ""},
        {"normalize3 zero", [&](float out[3]) { copy3(std::vector<float>{0, 0, 0}.data(), out); normalize3(out); },
         {0, 0, 0}, "zero length vector"},
        {"cross3 x y", [&](float out[3]) { cross3(std::vector<float>{1, 0, 0}.data(), std::vector<float>{0, 1, 0}.data(), out); },
         {0, 0, 1}, ""},
        {"cross3 unit", [&](float out[3]) { cross3(std::vector<float>{0, 0, 2}.data(), std::vector<float>{3, 0, 0}.data(), out); },
         {0, 1, 0}, ""},
        {"cross3 into its argument", [&](float out[3]) { out[0] = 0; out[1] = 1; out[2] = 0; cross3(out, std::vector<float>{1, 0, 0}.data(), out); },
         {0, 0, -1}, ""},
        {"cross3 parallel", [&](float out[3]) { cross3(a, a, out); }, {0, 0, 0}, "zero length vector"},
        {"normal3", [&](float out[3]) { normal3(std::vector<float>{0, 0, 0}.data(), std::vector<float>{1, 0, 0}.data(), std::vector<float>{1, 1, 0}.data(), out); },
         {0, 0, 1}, ""},
        {"scaleTo3", [&](float out[3]) { out[0] = 3; out[1] = 0; out[2] = 4; EXPECT_EQ(scaleTo3(out, 10), out); },
         {6, 0, 8}, ""},
        // A zero triple stays zero rather than turning into NaNs.
        {"scaleTo3 zero", [&](float out[3]) { out[0] = out[1] = out[2] = 0; scaleTo3(out, 10); },
         {0, 0, 0}, "zero length vector"},
        {"print3", [&](float out[3]) { copy3(std::vector<float>{1, -2.5f, 1e-7f}.data(), out); print3("v", out); },
         {1, -2.5f, 1e-7f}, "v: (1.000000, -2.500000, 0.000000)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefilled with 9, so any element a helper leaves unwritten fails the comparison.
        float out[3] = {9, 9, 9};
        EXPECT_EQ(stdoutOf([&] { c.operation(out); }), c.printed);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-5f) << "element " << i;
    }
}

TEST(FloatTriples, Length)
{
    EXPECT_FLOAT_EQ(length3(std::vector<float>{3, 4, 0}.data()), 5.0f);
    EXPECT_FLOAT_EQ(length3(std::vector<float>{-2, -3, 6}.data()), 7.0f);
    EXPECT_FLOAT_EQ(length3(std::vector<float>{0, 0, 0}.data()), 0.0f);
}

}  // namespace
