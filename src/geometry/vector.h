#pragma once

// The game's small value type: positions, velocities, axes and RGB or RGBA
// colours. The dimension is chosen at run time (0 to 4). Misuse never stops
// the game: the operation prints one fixed line on stdout and carries on with
// a zero result or leaves the receiver unchanged.
//
// The elements live inside the vector itself, so making, copying and
// returning vectors never touches the heap. Only a vector of a dimension
// beyond 4, which no operation accepts, keeps its elements on the heap, so
// that its misuse is reported with its elements intact.
class Vector {
public:
    Vector();                                   // not valid until assigned to
    explicit Vector(int n);                     // n zeros
    Vector(const Vector& b);
    Vector(Vector&& b) noexcept;
    Vector(int n, const float* values);         // the n values
    explicit Vector(const float values[3]);     // a 3-vector
    Vector(float x, float y, float z);
    Vector(float x, float y, float z, float w);
    // "RANDOM" gives a 3-vector with elements in [-scale, scale]; any other
    // keyword gives a vector that is not valid.
    Vector(const char* keyword, float scale);
    ~Vector();

    Vector& operator=(const Vector& b);
    Vector& operator=(Vector&& b) noexcept;
    Vector& operator=(const float* values);     // as set(values)

    void set(const float* values);              // dimension floats
    void set(float x, float y, float z);
    void set(float x, float y, float z, float w);

    float* get();                               // checked: null when not valid
    float* data() { return elements; }          // unchecked, for handing to GL
    const float* data() const { return elements; }
    float& operator[](int i) { return elements[i]; }
    float operator[](int i) const { return elements[i]; }
    int size() const { return dimension; }

    Vector operator+(const Vector& b) const;
    Vector operator-() const;
    Vector operator-(const Vector& b) const;
    Vector operator*(float s) const;
    Vector& operator+=(const Vector& b);
    Vector& operator-=(const Vector& b);
    Vector& operator*=(float s);

    float length() const;
    void normalize();
    void scaleTo(float newLength);
    void print(const char* label) const;        // "label = (1 2.5 0 )"
    // Direction of a unit 3-vector in radians: theta about z from the x axis,
    // phi down from the z axis.
    void angles(float& theta, float& phi) const;

    static constexpr int MAX_DIMENSION = 4;

    float* elements;            // storage, the heap for an oversize vector, or null
    int dimension;
    bool initialised;

private:
    float storage[MAX_DIMENSION];

    bool valid() const { return initialised && dimension >= 0 && dimension <= MAX_DIMENSION; }
    // Element i, or 0 past the end: keeps a short argument from being read
    // beyond its array.
    float at(int i) const { return i < dimension ? elements[i] : 0.0f; }
    void allocate(int n);
    void release();
    void takeOver(Vector& b);

    friend float dot(const Vector& a, const Vector& b);
    friend Vector normcrossprod(const Vector& a, const Vector& b);
};

float dot(const Vector& a, const Vector& b);
// Unit cross product a x b; a zero vector (with a message) when the
// dimensions differ or the vectors are parallel.
Vector normcrossprod(const Vector& a, const Vector& b);
// Unit normal of the triangle p0, p1, p2 (counter-clockwise faces outward).
Vector normal(const Vector& p0, const Vector& p1, const Vector& p2);

// One draw of randomNumber() spread uniformly over [-1, 1]: the "RANDOM"
// vectors and random placement both use it.
float randomSigned();
