/*
 * Plain value types for 2D geometry and colour, passed by copy and holding no resources. Vec2 and
 * Size make up Rect, and AffineTransform maps points directly and rectangles through their four
 * corners. Transforms combine right to left, so the argument of concat acts on a point before the
 * object it is called on. Comparisons are exact, with no tolerance for float rounding.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked; with IEEE floats, zero gives infinities or NaN rather than a
    // trap.
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    // Two results that differ only by rounding are unequal, and a NaN component makes a vector
    // unequal even to itself.
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Only declared here, because Vec2 is still incomplete inside its own body; the definition has
    // to stand outside the class.
    static const Vec2 ZERO;
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    static const Size ZERO;
};

// The min and max getters do not reorder edges, so width and height must not be negative: with
// width -5, getMaxX is less than getMinX and containsPoint finds nothing.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests for a gap on either axis and negates it. Touching edges count as meeting: x ranges 0
    // to 10 and 10 to 15 have no gap, as 10 < 10 is false.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    static const Rect ZERO;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Explicit, so a colour without alpha does not silently turn into an opaque one.
    explicit constexpr Color4B(const Color3B& c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
    static const Color4B WHITE, BLACK;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this after other): first other, then this.
    AffineTransform concat(const AffineTransform& o) const;
    AffineTransform inverse() const;
    Rect applyRect(const Rect& r) const;
    static const AffineTransform IDENTITY;
};

inline AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // The result goes into a separate t because each line still needs the old fields. Example:
    // moving by (10, 0) concat scaling by 2 gives a = 2 and tx = 10, so x = 1 maps to 12; the
    // reverse order would give 22.
    AffineTransform t;
    t.a = a * o.a + c * o.b;
    t.b = b * o.a + d * o.b;
    t.c = a * o.c + c * o.d;
    t.d = b * o.c + d * o.d;
    t.tx = a * o.tx + c * o.ty + tx;
    t.ty = b * o.tx + d * o.ty + ty;
    return t;
}

inline AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    AffineTransform t;
    // A transform that flattens the plane has no inverse; callers get the identity and no error,
    // so they must test the determinant themselves if it matters.
    if (det == 0) return t;
    t.a = d / det;
    t.b = -b / det;
    t.c = -c / det;
    t.d = a / det;
    // The offset is the old one sent back through the inverted matrix. With a = d = 2 and tx = 10,
    // det is 4, a becomes 0.5 and tx becomes -5, so 12 maps back to 1.
    t.tx = (c * ty - d * tx) / det;
    t.ty = (b * tx - a * ty) / det;
    return t;
}

inline Rect AffineTransform::applyRect(const Rect& r) const {
    // All four corners are needed, since rotation can make any of them the extreme. A quarter turn
    // (b = 1, c = -1, a = d = 0) takes a 4 by 2 rectangle at the origin to x -2..0, y 0..4. For
    // slanted results the box is larger than the shape.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::fmin(minX, q.x); maxX = std::fmax(maxX, q.x);
        minY = std::fmin(minY, q.y); maxY = std::fmax(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
