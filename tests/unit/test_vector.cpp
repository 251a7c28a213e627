// The checked vector: arithmetic, the fixed misuse lines on stdout and the
// fallback values the game carries on with.
#include "geometry/vector.h"
#include "geometry/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Single-precision pi, used for the expected angles so that they are rounded the same way as the
// float values that angles() returns.
const float PI = 3.14159265358979f;

// Runs the action while gtest captures standard output. The stdio buffer is flushed before the
// capture is read, so a line that is printed but not yet written out still counts.
std::string stdoutOf(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Copies the elements into a std::vector so that EXPECT_EQ can compare them and print them on
// failure. An unusable vector has a null data() and size 0, which gives an empty range.
std::vector<float> values(const Vector& v)
{
    return std::vector<float>(v.data(), v.data() + v.size());
}

// The ASSERTs here only leave this helper, so the calling test still runs its later checks. A
// wrong dimension stops the per-element loop from reading past either end.
void expectNear(const Vector& v, const std::vector<float>& expected, float tolerance = 1e-6f)
{
    ASSERT_TRUE(v.initialised);
    ASSERT_EQ(v.size(), int(expected.size()));
    for (int i = 0; i < v.size(); ++i)
        EXPECT_NEAR(v[i], expected[i], tolerance) << "element " << i;
}

// Vector(4) gives four zeros. Vector(0) is empty but still marked initialised. Vector(three) reads
// exactly three floats from the array, and the three- and four-float constructors take their
// values in order.
TEST(Vector, ConstructorsGiveTheirDimensionAndValues)
{
    const float three[3] = {1, 2, 3};
    const float four[4] = {4, 5, 6, 7};
    struct Case {
        const char* name;
        Vector v;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {"zeros", Vector(4), {0, 0, 0, 0}},
        {"empty", Vector(0), {}},
        {"n values", Vector(4, four), {4, 5, 6, 7}},
        {"array of three", Vector(three), {1, 2, 3}},
        {"x y z", Vector(1, 2.5f, -3), {1, 2.5f, -3}},
        {"x y z w", Vector(1, 0, 0, 0.5f), {1, 0, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.v.initialised);
        EXPECT_EQ(values(c.v), c.expected);
    }
}

// The keyword check is exact: case changes, extra letters, a leading space and the empty string
// all leave a vector with no storage and a null data pointer. The sum is still initialised but has
// size 0, so the caller carries on with an empty vector.
TEST(Vector, KeywordsOtherThanRandomGiveUnusableVectors)
{
    for (const char* keyword : {"random", "Random", "RANDOMX", "RAND", "", " RANDOM"}) {
        SCOPED_TRACE(keyword);
        Vector v(keyword, 1.0f);
        EXPECT_FALSE(v.initialised);
        EXPECT_EQ(v.size(), 0);
        EXPECT_EQ(v.data(), nullptr);
        EXPECT_EQ(stdoutOf([&] { v.normalize(); }), "Vector::normalize()  uninitialized vector\n");
        Vector sum;
        EXPECT_EQ(stdoutOf([&] { sum = v + Vector(1, 2, 3); }), "Vector::+  uninitialized vector\n");
        EXPECT_TRUE(sum.initialised);
        EXPECT_EQ(sum.size(), 0);
    }
}

// Every guarded operation on a vector that cannot be used: its exact line,
// and either a zero result of the receiver's dimension or an untouched
// receiver.
TEST(Vector, GuardedOperationsOnUnusableVectorsPrintAndFallBack)
{
    // Each row is one guarded operation, the exact line it must print, and whether the caller's
    // value is the modified receiver or a newly made vector.
    struct Case {
        const char* name;
        std::function<Vector(Vector&)> operation;  // returns what the caller gets
        bool onReceiver;                           // modifies a instead of making a new vector
        const char* message;
    };
    const float array[4] = {9, 9, 9, 9};
    const Vector b(1, 2, 3);
    const std::vector<Case> cases = {
        {"plus", [&](Vector& a) { return a + b; }, false, "Vector::+  uninitialized vector\n"},
        {"unary minus", [&](Vector& a) { return -a; }, false, "Vector::unary- :  uninitialized vector\n"},
        {"minus", [&](Vector& a) { return a - b; }, false, "Vector::-  uninitialized vector\n"},
        {"times", [&](Vector& a) { return a * 2.0f; }, false, "Vector::*  uninitialized vector\n"},
        {"plus equals", [&](Vector& a) { return a += b; }, true, "Vector::+= uninitialized vector\n"},
        {"minus equals", [&](Vector& a) { return a -= b; }, true, "Vector::-=  uninitialized vector\n"},
        {"times equals", [&](Vector& a) { return a *= 2.0f; }, true, "Vector::*=  uninitialized vector\n"},
        {"normalize", [&](Vector& a) { a.normalize(); return a; }, true, "Vector::normalize()  uninitialized vector\n"},
        {"scaleTo", [&](Vector& a) { a.scaleTo(2.0f); return a; }, true, "Vector::scaleTo()  uninitialized vector\n"},
        {"set array", [&](Vector& a) { a.set(array); return a; }, true, "Vector::set: invalid vector\n"},
        {"assign array", [&](Vector& a) { return a = array; }, true, "Vector::set: invalid vector\n"},
        {"set xyz", [&](Vector& a) { a.set(9, 9, 9); return a; }, true, "Vector::set: invalid vector\n"},
        {"set xyzw", [&](Vector& a) { a.set(9, 9, 9, 9); return a; }, true, "Vector::set: invalid vector\n"},
    };
    // Five values, one more than any operation here accepts, so the second block in the loop
    // exercises a vector that has storage but fails the guard.
    const std::vector<float> original = {1, 2, 3, 4, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // With no storage there is no dimension to copy, so whatever the operation returns has
            // size 0 and the receiver stays unusable.
            Vector a;  // no storage at all
            Vector result;
            EXPECT_EQ(stdoutOf([&] { result = c.operation(a); }), c.message);
            EXPECT_EQ(result.size(), 0);
            EXPECT_FALSE(a.initialised);
        }
        {
            Vector a(5, original.data());  // has storage, but five is too many
            Vector result;
            EXPECT_EQ(stdoutOf([&] { result = c.operation(a); }), c.message);
            // New results are zeros of the receiver's dimension; a receiver
            // is left as it was.
            EXPECT_EQ(values(result), c.onReceiver ? original : std::vector<float>(5, 0.0f));
            // Even operations that return a new vector must not disturb their operand.
            EXPECT_EQ(values(a), original);
        }
    }
}

// get() checks the vector and prints when it is unusable, returning null. dummy starts the pointer
// off non-null so that the null really comes from get(). data() performs no check, and writing
// through get()'s pointer changes the vector itself.
TEST(Vector, GetIsCheckedDataIsNot)
{
    Vector unusable("nothing", 1.0f);
    float dummy = 0;
    float* got = &dummy;
    EXPECT_EQ(stdoutOf([&] { got = unusable.get(); }), "Vector::get():  uninitialized vector\n");
    EXPECT_EQ(got, nullptr);

    Vector v(1, 2, 3);
    EXPECT_EQ(stdoutOf([&] { got = v.get(); }), "");
    EXPECT_EQ(got, v.elements);
    EXPECT_EQ(v.data(), v.elements);
    got[1] = 7;
    EXPECT_EQ(v[1], 7.0f);
}

// Every operation on usable vectors must print nothing. Its result is compared element by element
// within 1e-6.
TEST(Vector, ArithmeticOnUsableVectors)
{
    struct Case {
        const char* name;
        std::function<Vector()> operation;
        std::vector<float> expected;
    };
    const Vector a(1, 2, 3), b(4, -5, 0.5f);
    const std::vector<Case> cases = {
        {"plus", [&] { return a + b; }, {5, -3, 3.5f}},
        {"minus", [&] { return a - b; }, {-3, 7, 2.5f}},
        {"unary minus", [&] { return -a; }, {-1, -2, -3}},
        {"times", [&] { return a * -2.0f; }, {-2, -4, -6}},
        {"plus equals", [&] { Vector c = a; c += b; return c; }, {5, -3, 3.5f}},
        {"minus equals", [&] { Vector c = a; c -= b; return c; }, {-3, 7, 2.5f}},
        {"times equals", [&] { Vector c = a; c *= 0.5f; return c; }, {0.5f, 1, 1.5f}},
        {"chained", [&] { Vector c = a; (c += b) *= 2.0f; return c; }, {10, -6, 7}},
        {"colour", [&] { return Vector(1, 0.5f, 0, 1) * 0.5f; }, {0.5f, 0.25f, 0, 0.5f}},
        // The receiver's dimension decides; a shorter argument counts as zeros
        // past its end instead of being read beyond its array.
        {"shorter argument", [&] { return a + Vector(1, 1, 1, 1) - Vector(4); }, {2, 3, 4}},
        {"4 plus 3", [&] { return Vector(1, 1, 1, 1) + a; }, {2, 3, 4, 1}},
    };
    // result starts default-constructed, so each row also exercises assigning a computed vector
    // into an empty one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector result;
        EXPECT_EQ(stdoutOf([&] { result = c.operation(); }), "");
        expectNear(result, c.expected);
    }
    expectNear(a, {1, 2, 3});  // the operands are values, never changed
}

// Changing source[0] after both copies are taken shows that neither copy shares its elements. The
// distinct data() pointers confirm the same thing directly.
TEST(Vector, CopiesAreDeep)
{
    Vector source(1, 2, 3);
    Vector copy(source);
    Vector assigned;
    assigned = source;
    source[0] = 99;
    expectNear(copy, {1, 2, 3});
    expectNear(assigned, {1, 2, 3});
    EXPECT_NE(copy.data(), source.data());
    EXPECT_NE(assigned.data(), source.data());

    // Assignment replaces the dimension too.
    Vector colour(1, 0, 0, 1);
    // A four-element colour takes on three elements. The expected values have size 3, so a
    // leftover fourth element would fail the check.
    colour = Vector(0, 1, 0);
    expectNear(colour, {0, 1, 0});
}

// An unchanged storage pointer shows that copying a vector onto itself neither frees nor
// reallocates it. The self move must keep the values as well.
TEST(Vector, SelfAssignmentChangesNothing)
{
    Vector v(1, 2, 3);
    float* storage = v.data();
    Vector& same = v;
    v = same;
    EXPECT_EQ(v.data(), storage);
    expectNear(v, {1, 2, 3});
    v = std::move(same);
    expectNear(v, {1, 2, 3});
}

// After assignment the vector must be fully usable: normalizing (3, 4, 0), which has length 5,
// gives (0.6, 0.8, 0) with nothing printed.
TEST(Vector, AssignmentMakesAnUnusableVectorUsable)
{
    Vector v("none", 1.0f);
    v = Vector(3, 4, 0);
    EXPECT_EQ(stdoutOf([&] { v.normalize(); }), "");
    expectNear(v, {0.6f, 0.8f, 0});

    // Taking over an empty vector leaves an empty but usable one, whether it
    // is copied or moved in.
    const Vector none;
    Vector copied(1, 2, 3), moved(1, 2, 3);
    copied = none;
    moved = Vector();
    for (Vector* w : {&copied, &moved}) {
        EXPECT_TRUE(w->initialised);
        EXPECT_EQ(w->size(), 0);
        // An empty but usable vector reports a zero length, not "uninitialized". This
        // distinguishes it from a vector that never had storage.
        EXPECT_EQ(stdoutOf([&] { w->normalize(); }), "Vector::normalize: zero length vector\n");
    }
}

// A copy keeps the unusable mark, so the misuse line is still printed for the copy.
TEST(Vector, CopyOfAnUnusableVectorIsStillReported)
{
    Vector bad("bad", 1.0f);
    Vector copy(bad);
    EXPECT_FALSE(copy.initialised);
    EXPECT_EQ(stdoutOf([&] { copy.normalize(); }), "Vector::normalize()  uninitialized vector\n");
}

// The moved-from source is left with a null pointer and marked unusable, so later use of it is
// reported rather than silently reading freed or shared elements.
TEST(Vector, MovedFromVectorGivesUpItsStorage)
{
    Vector source(1, 2, 3);
    Vector moved(std::move(source));
    expectNear(moved, {1, 2, 3});
    EXPECT_EQ(source.data(), nullptr);  // NOLINT: checking the moved-from state
    EXPECT_FALSE(source.initialised);

    Vector assigned(1, 0, 0, 1);
    Vector other(4, 5, 6);
    assigned = std::move(other);
    expectNear(assigned, {4, 5, 6});
    EXPECT_EQ(other.data(), nullptr);  // NOLINT: checking the moved-from state
    // Each vector keeps its elements in itself, so nothing points into the
    // one that was given up.
    EXPECT_NE(assigned.data(), other.data());
}

// A negative dimension is treated like a bad keyword: there is no storage and the guarded
// operations print their line.
TEST(Vector, NegativeDimensionIsUnusable)
{
    Vector v(-2);
    EXPECT_FALSE(v.initialised);
    EXPECT_EQ(v.size(), 0);
    EXPECT_EQ(stdoutOf([&] { v *= 2.0f; }), "Vector::*=  uninitialized vector\n");
}

// The zero vector and Vector(4) stay all zeros and print the zero-length line. A length of 1e-15
// is not zero, so it is divided and gives (0, 1, 0).
TEST(Vector, Normalize)
{
    struct Case {
        Vector v;
        std::vector<float> expected;
        const char* message;
    };
    const std::vector<Case> cases = {
        {Vector(0, 0, 0), {0, 0, 0}, "Vector::normalize: zero length vector\n"},
        {Vector(3, 4, 0), {0.6f, 0.8f, 0}, ""},
        {Vector(0, 0, -2), {0, 0, -1}, ""},
        {Vector(0, 0, 3, 4), {0, 0, 0.6f, 0.8f}, ""},
        {Vector(0, 1e-15f, 0), {0, 1, 0}, ""},  // tiny but not zero: divides
        {Vector(4), {0, 0, 0, 0}, "Vector::normalize: zero length vector\n"},
    };
    // Each row is copied because normalize() changes c.v, while the table itself is const.
    for (Case c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.expected));
        EXPECT_EQ(stdoutOf([&] { c.v.normalize(); }), c.message);
        expectNear(c.v, c.expected);
    }
}

// (3, 0, 4) has length 5, so scaling to 10 multiplies it by 2 to give (6, 0, 8). The looser 1e-5
// tolerance allows for float rounding at that size. Scaling to -1 reverses the direction and
// leaves length 1.
TEST(Vector, ScaleTo)
{
    Vector v(3, 0, 4);
    v.scaleTo(10);
    expectNear(v, {6, 0, 8}, 1e-5f);
    v.scaleTo(-1);
    expectNear(v, {-0.6f, 0, -0.8f});

    Vector zero(3);
    EXPECT_EQ(stdoutOf([&] { zero.scaleTo(5); }), "Vector::scaleTo: zero length vector\n");
    expectNear(zero, {0, 0, 0});  // not NaN
}

// (1, 1, 1, 1) has length sqrt(4) = 2. Both an empty vector and a vector with no storage have
// length 0.
TEST(Vector, Length)
{
    EXPECT_FLOAT_EQ(Vector(3, 4, 0).length(), 5.0f);
    EXPECT_FLOAT_EQ(Vector(1, 1, 1, 1).length(), 2.0f);
    EXPECT_FLOAT_EQ(Vector(0).length(), 0.0f);
    EXPECT_FLOAT_EQ(Vector().length(), 0.0f);
}

TEST(Vector, Dot)
{
    // 1*4 + 2*5 + 3*6 = 32.
    EXPECT_FLOAT_EQ(dot(Vector(1, 2, 3), Vector(4, 5, 6)), 32.0f);
    EXPECT_FLOAT_EQ(dot(Vector(1, 0, 0), Vector(0, 1, 0)), 0.0f);
    EXPECT_FLOAT_EQ(dot(Vector(1, 2, 3), Vector(1, 1, 1, 1)), 6.0f);  // a's dimension decides
    EXPECT_FLOAT_EQ(dot(Vector(1, 2, 3), Vector(2)), 0.0f);            // short b: no read past it
}

TEST(Vector, NormCrossProduct)
{
    struct Case {
        const char* name;
        Vector a, b;
        std::vector<float> expected;
        const char* message;
    };
    // The result is a unit vector. For "general", (1, 2, 3) x (4, 5, 6) = (-3, 6, -3), whose
    // length is sqrt(54) = 7.348, giving (-0.408248, 0.816497, -0.408248). For "scaled", (2, 0, 0)
    // x (0, 0, 3) = (0, -6, 0), which normalizes to (0, -1, 0). A dimension mismatch gives zeros
    // in the first operand's dimension.
    const std::vector<Case> cases = {
        {"x cross y", Vector(1, 0, 0), Vector(0, 1, 0), {0, 0, 1}, ""},
        {"y cross x", Vector(0, 1, 0), Vector(1, 0, 0), {0, 0, -1}, ""},
        {"scaled", Vector(2, 0, 0), Vector(0, 0, 3), {0, -1, 0}, ""},
        {"general", Vector(1, 2, 3), Vector(4, 5, 6), {-0.408248f, 0.816497f, -0.408248f}, ""},
        {"parallel", Vector(1, 1, 0), Vector(2, 2, 0), {0, 0, 0}, "Vector::normalize: zero length vector\n"},
        {"zero", Vector(0, 0, 0), Vector(1, 2, 3), {0, 0, 0}, "Vector::normalize: zero length vector\n"},
        {"3 and 4", Vector(1, 0, 0), Vector(0, 1, 0, 0), {0, 0, 0},
         "Vector::normcrossprod: vector parameter dimensionmismatch\n"},
        {"4 and 3", Vector(1, 0, 0, 0), Vector(0, 1, 0), {0, 0, 0, 0},
         "Vector::normcrossprod: vector parameter dimensionmismatch\n"},
        // Too short to have a cross product: nothing is written past the end.
        {"2 and 2", Vector(2, std::vector<float>{1, 0}.data()), Vector(2, std::vector<float>{0, 1}.data()),
         {0, 0}, "Vector::normalize: zero length vector\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector result;
        EXPECT_EQ(stdoutOf([&] { result = normcrossprod(c.a, c.b); }), c.message);
        expectNear(result, c.expected);
    }
}

TEST(Vector, TriangleNormal)
{
    struct Case {
        Vector p0, p1, p2;
        std::vector<float> expected;
    };
    // Listing the same corners in the opposite order flips the normal from +z to -z, so the sign
    // follows the winding. The third triangle lies in the plane x = 0, so its normal is along x.
    const std::vector<Case> cases = {
        {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), {0, 0, 1}},
        {Vector(1, 1, 0), Vector(1, 0, 0), Vector(0, 0, 0), {0, 0, -1}},
        {Vector(0, 0, 5), Vector(0, 2, 5), Vector(0, 2, 7), {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector n;
        EXPECT_EQ(stdoutOf([&] { n = normal(c.p0, c.p1, c.p2); }), "");
        expectNear(n, c.expected);
    }
}

// The three-float set() leaves a fourth element alone. Assigning an array copies as many floats as
// the vector's dimension.
TEST(Vector, SetWritesOnlyWhatItIsGiven)
{
    Vector v(1, 2, 3, 4);
    v.set(7, 8, 9);
    expectNear(v, {7, 8, 9, 4});
    v.set(5, 6, 7, 8);
    expectNear(v, {5, 6, 7, 8});
    const float array[4] = {-1, -2, -3, -4};
    v.set(array);
    expectNear(v, {-1, -2, -3, -4});
    Vector w(3);
    w = array;  // three of the four: the vector's dimension decides
    expectNear(w, {-1, -2, -3});

    // A short vector keeps what fits and nothing is written past its end.
    Vector pair(2);
    pair.set(1, 2, 3);
    expectNear(pair, {1, 2});
    pair.set(4, 5, 6, 7);
    expectNear(pair, {4, 5});
}

TEST(Vector, PrintFormat)
{
    struct Case {
        const char* label;
        Vector v;
        const char* line;
    };
    // Each element is followed by a space, so an empty vector prints "()". The numbers are shown
    // to six significant digits, switching to exponent form for very small or very large values,
    // as in 1e-07 and 1.23457e+08.
    const std::vector<Case> cases = {
        {"p", Vector(1, 2.5f, 0), "p = (1 2.5 0 )\n"},
        {"velocity", Vector(0), "velocity = ()\n"},
        {"colour", Vector(0.1f, 1e-7f, 123456789.0f, -4), "colour = (0.1 1e-07 1.23457e+08 -4 )\n"},
        {"third", Vector(1.0f / 3, 2, 3), "third = (0.333333 2 3 )\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stdoutOf([&] { c.v.print(c.label); }), c.line);
}

TEST(Vector, Angles)
{
    struct Case {
        Vector v;
        float theta, phi;
    };
    // The expected values fit theta as the angle in the x-y plane measured from +x, and phi as the
    // angle from +z. For example, (0, -0.6, 0.8) gives theta -pi/2 and phi acos(0.8). The acos of
    // a value just above 1 is NaN, so the last two rows require exactly 0 and pi.
    const std::vector<Case> cases = {
        {Vector(0, 1, 0), PI / 2, PI / 2},
        {Vector(0, 0, -1), 0, PI},
        {Vector(1, 0, 0), 0, PI / 2},
        {Vector(-1, 0, 0), PI, PI / 2},
        {Vector(0, -0.6f, 0.8f), -PI / 2, std::acos(0.8f)},
        // A unit vector a rounding step too long still has a direction.
        {Vector(0, 0, 1.0000001f), 0, 0},
        {Vector(0, 0, -1.0000001f), 0, PI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(values(c.v)));
        // Both outputs start far outside every expected value, so a result that is never written
        // fails the check.
        float theta = -100, phi = -100;
        c.v.angles(theta, phi);
        EXPECT_NEAR(theta, c.theta, 1e-6f);
        EXPECT_NEAR(phi, c.phi, 1e-6f);
    }
}

// Reseeding makes the 2000 draws repeatable. lowest starts at the scale and highest at minus the
// scale, so any drawn value moves them.
TEST(Vector, RandomStaysWithinItsScaleAndSpreads)
{
    for (float scale : {0.02f, 1.0f}) {
        SCOPED_TRACE(scale);
        seedRandom(12345);
        float lowest = scale, highest = -scale;
        for (int n = 0; n < 2000; ++n) {
            Vector v("RANDOM", scale);
            ASSERT_TRUE(v.initialised);
            ASSERT_EQ(v.size(), 3);
            for (int i = 0; i < 3; ++i) {
                ASSERT_GE(v[i], -scale);
                ASSERT_LE(v[i], scale);
                lowest = std::min(lowest, v[i]);
                highest = std::max(highest, v[i]);
            }
        }
        // Fills the range, not a corner of it.
        EXPECT_LT(lowest, -0.9f * scale);
        EXPECT_GT(highest, 0.9f * scale);
    }
}

// The same seed must give the same vector, and the next draw after it must differ.
TEST(Vector, RandomFollowsTheSeed)
{
    seedRandom(99);
    Vector a("RANDOM", 1.0f);
    seedRandom(99);
    Vector b("RANDOM", 1.0f);
    Vector c("RANDOM", 1.0f);
    EXPECT_EQ(values(a), values(b));
    EXPECT_NE(values(b), values(c));
}

}  // namespace
