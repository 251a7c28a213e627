/*
 * Implements Vector, a float vector of any dimension that keeps up to MAX_DIMENSION elements in
 * its own storage array and larger ones on the heap. allocate and release set elements, dimension
 * and initialised, and the constructors, assignments and takeOver build on them. When valid() is
 * false, most methods print one line through say and leave the vector unchanged. Arithmetic
 * results take the left operand's dimension. randomSigned and the "RANDOM" constructor draw from
 * the shared generator.
 */
#include "geometry/vector.h"
#include "geometry/random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

void say(const char* message)
{
    std::printf("%s\n", message);
}

}  // namespace

// A default vector has no storage and stays unusable until it is assigned.
Vector::Vector() : elements(nullptr), dimension(0), initialised(false) {}

Vector::Vector(int n) : Vector()
{
    // A negative n leaves it as the default.
    allocate(n);
}

Vector::Vector(const Vector& b) : Vector()
{
    // An unusable vector stays unusable when copied, so its misuse is still
    // reported where it happens.
    if (!b.initialised)
        return;
    allocate(b.dimension);
    if (dimension > 0)
        std::memcpy(elements, b.elements, sizeof(float) * dimension);
}

Vector::Vector(Vector&& b) noexcept : Vector()
{
    takeOver(b);
}

Vector::Vector(int n, const float* values) : Vector(n)
{
    if (dimension > 0)
        std::memcpy(elements, values, sizeof(float) * dimension);
}

Vector::Vector(const float values[3]) : Vector(3)
{
    set(values);
}

Vector::Vector(float x, float y, float z) : Vector(3)
{
    set(x, y, z);
}

Vector::Vector(float x, float y, float z, float w) : Vector(4)
{
    set(x, y, z, w);
}

// Only the keyword "RANDOM" fills anything, with three components each in [-scale, scale]; a null
// or any other keyword gives an unusable vector.
Vector::Vector(const char* keyword, float scale) : Vector()
{
    if (keyword == nullptr || std::strcmp(keyword, "RANDOM") != 0)
        return;
    allocate(3);
    for (int i = 0; i < 3; ++i)
        elements[i] = randomSigned() * scale;
}

float randomSigned()
{
    // Example: a draw of 0 gives -1, RANDOM_MAX gives 1, and RANDOM_MAX / 2 gives about 0.
    return float(randomNumber()) / float(RANDOM_MAX) * 2.0f - 1.0f;
}

Vector::~Vector()
{
    release();
}

void Vector::allocate(int n)
{
    // A negative size cannot be allocated: such a vector stays unusable.
    if (n < 0)
        return;
    // Elements up to MAX_DIMENSION sit in the vector's own array, which release must not delete.
    // An n of 0 gives a usable empty vector.
    elements = n <= MAX_DIMENSION ? storage : new float[n];
    std::fill(elements, elements + n, 0.0f);
    dimension = n;
    initialised = true;
}

void Vector::release()
{
    // delete[] on a null pointer does nothing, so an unusable vector can be released too.
    if (elements != storage)
        delete[] elements;
    elements = nullptr;
    dimension = 0;
    initialised = false;
}

// Moves b's elements into this released vector and leaves b without
// storage. Elements held inside b are copied; only a heap array changes
// hands.
void Vector::takeOver(Vector& b)
{
    // Inline elements cannot change hands, since storage is part of b. They are copied into this
    // vector's own array, where the same dimension fits.
    if (b.elements == b.storage) {
        allocate(b.dimension);
        std::copy(b.storage, b.storage + b.dimension, storage);
    } else {
        elements = b.elements;
        dimension = b.dimension;
        initialised = b.initialised;
        b.elements = nullptr;
    }
    // When the heap array was taken, b.elements is already null, so b.release frees nothing this
    // vector now owns.
    b.release();
}

Vector& Vector::operator=(const Vector& b)
{
    // Without this, release would free the very elements about to be copied.
    if (this == &b)
        return *this;
    release();
    // Unlike the copy constructor, copying from an unusable vector gives a usable empty one.
    allocate(std::max(b.dimension, 0));
    if (dimension > 0)
        std::memcpy(elements, b.elements, sizeof(float) * dimension);
    return *this;
}

Vector& Vector::operator=(Vector&& b) noexcept
{
    // Taking over a vector without storage goes the copying way, so every
    // assignment leaves the receiver usable.
    if (this == &b || !b.initialised)
        return *this = static_cast<const Vector&>(b);
    release();
    takeOver(b);
    return *this;
}

Vector& Vector::operator=(const float* values)
{
    set(values);
    return *this;
}

void Vector::set(const float* values)
{
    if (!valid()) {
        say("Vector::set: invalid vector");
        return;
    }
    if (dimension > 0)
        std::memcpy(elements, values, sizeof(float) * dimension);
}

void Vector::set(float x, float y, float z)
{
    if (!valid()) {
        say("Vector::set: invalid vector");
        return;
    }
    // A shorter vector keeps what fits rather than writing past its array.
    const float v[3] = {x, y, z};
    for (int i = 0; i < std::min(dimension, 3); ++i)
        elements[i] = v[i];
}

void Vector::set(float x, float y, float z, float w)
{
    if (!valid()) {
        say("Vector::set: invalid vector");
        return;
    }
    const float v[4] = {x, y, z, w};
    for (int i = 0; i < std::min(dimension, 4); ++i)
        elements[i] = v[i];
}

float* Vector::get()
{
    if (!valid()) {
        say("Vector::get():  uninitialized vector");
        return nullptr;
    }
    return elements;
}

Vector Vector::operator+(const Vector& b) const
{
    // The result is made before the check, so an unusable left operand yields zeros of its own
    // dimension.
    Vector result(dimension);
    if (!valid()) {
        say("Vector::+  uninitialized vector");
        return result;
    }
    // b is read through at(i) for each of this vector's indices; b's own dimension is not
    // compared.
    for (int i = 0; i < dimension; ++i)
        result.elements[i] = elements[i] + b.at(i);
    return result;
}

Vector Vector::operator-() const
{
    Vector result(dimension);
    if (!valid()) {
        say("Vector::unary- :  uninitialized vector");
        return result;
    }
    for (int i = 0; i < dimension; ++i)
        result.elements[i] = -elements[i];
    return result;
}

Vector Vector::operator-(const Vector& b) const
{
    Vector result(dimension);
    if (!valid()) {
        say("Vector::-  uninitialized vector");
        return result;
    }
    for (int i = 0; i < dimension; ++i)
        result.elements[i] = elements[i] - b.at(i);
    return result;
}

Vector Vector::operator*(float s) const
{
    Vector result(dimension);
    if (!valid()) {
        say("Vector::*  uninitialized vector");
        return result;
    }
    for (int i = 0; i < dimension; ++i)
        result.elements[i] = s * elements[i];
    return result;
}

Vector& Vector::operator+=(const Vector& b)
{
    if (!valid()) {
        say("Vector::+= uninitialized vector");
        return *this;
    }
    for (int i = 0; i < dimension; ++i)
        elements[i] += b.at(i);
    return *this;
}

Vector& Vector::operator-=(const Vector& b)
{
    if (!valid()) {
        say("Vector::-=  uninitialized vector");
        return *this;
    }
    for (int i = 0; i < dimension; ++i)
        elements[i] -= b.at(i);
    return *this;
}

Vector& Vector::operator*=(float s)
{
    if (!valid()) {
        say("Vector::*=  uninitialized vector");
        return *this;
    }
    for (int i = 0; i < dimension; ++i)
        elements[i] *= s;
    return *this;
}

float Vector::length() const
{
    float sum = 0.0f;
    // There is no validity check here: an unusable vector has dimension 0 and so length 0.
    for (int i = 0; i < dimension; ++i)
        sum += elements[i] * elements[i];
    return std::sqrt(sum);
}

void Vector::normalize()
{
    if (!valid()) {
        say("Vector::normalize()  uninitialized vector");
        return;
    }
    float len = length();
    if (len == 0.0f) {
        say("Vector::normalize: zero length vector");
        return;
    }
    for (int i = 0; i < dimension; ++i)
        elements[i] /= len;
}

void Vector::scaleTo(float newLength)
{
    if (!valid()) {
        say("Vector::scaleTo()  uninitialized vector");
        return;
    }
    // A zero vector has no direction to keep; dividing by its length would
    // fill it with NaNs that spread into everything it touches.
    float len = length();
    if (len == 0.0f) {
        say("Vector::scaleTo: zero length vector");
        return;
    }
    float factor = newLength / len;
    for (int i = 0; i < dimension; ++i)
        elements[i] *= factor;
}

void Vector::print(const char* label) const
{
    // The line is built in one string and written with one fputs; a null label prints as empty.
    std::ostringstream line;
    line << (label ? label : "") << " = (";
    for (int i = 0; i < dimension; ++i)
        line << elements[i] << ' ';
    line << ")\n";
    std::fputs(line.str().c_str(), stdout);
}

void Vector::angles(float& theta, float& phi) const
{
    // theta is the angle in the xy plane from +x, between -pi and pi, and phi is the angle from
    // +z, taking the vector as unit length. Example: (0, 1, 0) gives pi/2 for both.
    theta = std::atan2(at(1), at(0));
    // Rounding can push the z of a unit vector a hair past 1, where acos
    // has no answer.
    phi = std::acos(std::clamp(at(2), -1.0f, 1.0f));
}

float dot(const Vector& a, const Vector& b)
{
    float sum = 0.0f;
    // The sum runs over a's dimension.
    for (int i = 0; i < a.dimension; ++i)
        sum += a.elements[i] * b.at(i);
    return sum;
}

Vector normcrossprod(const Vector& a, const Vector& b)
{
    // The result has a's dimension, and a mismatch returns it as zeros. A fourth component stays
    // 0, and parallel inputs leave a zero result after the normalise message.
    Vector result(a.dimension);
    if (a.dimension != b.dimension) {
        say("Vector::normcrossprod: vector parameter dimensionmismatch");
        return result;
    }
    const float c[3] = {a.at(1) * b.at(2) - a.at(2) * b.at(1),
                        a.at(2) * b.at(0) - a.at(0) * b.at(2),
                        a.at(0) * b.at(1) - a.at(1) * b.at(0)};
    for (int i = 0; i < std::min(result.dimension, 3); ++i)
        result.elements[i] = c[i];
    result.normalize();
    return result;
}

Vector normal(const Vector& p0, const Vector& p1, const Vector& p2)
{
    // (p0 - p1) x (p1 - p2) equals (p1 - p0) x (p2 - p1), so points in counter-clockwise order
    // give the normal of the right-hand rule.
    return normcrossprod(p0 - p1, p1 - p2);
}
