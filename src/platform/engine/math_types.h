/*
 * Provides float vectors, a colour and a rectangle as plain values whose arithmetic works
 * component by component. Operators return new values, and the compound assignments are written in
 * terms of them. Nothing is validated or normalised, so ranges are up to the caller; only the
 * interpolation factor is clamped. Vector2 converts to Vector3 by itself, and Rect hands out its
 * corners, size and centre as Vector2.
 */
#pragma once
// Small value types of positions, sizes and colours. Comparisons are exact: callers that
// want a tolerance say so.

#include <algorithm>
#include <cmath>

namespace platform::engine {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }

  // (3, 4) gives 5. The squares are formed first, so very large components can overflow to
  // infinity before the root is taken.
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Zero for perpendicular vectors; (1, 2) and (3, 4) give 3 + 8 = 11.
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // Clamping rules out extrapolation: from (0, 0) to (10, 20), t = 0.25 gives (2.5, 5) and t =
    // 1.5 stops at (10, 20).
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Component-wise product.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  // The divisor is not checked; with IEEE floats a zero gives infinities or NaN.
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  // The operand is a copy, so v += v works as expected.
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  // Compares member by member: 0 equals -0, and a vector holding NaN is not equal even to itself.
  friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vector2 can be passed wherever a Vector3 is expected and lands on z = 0.
  // The way back has to be asked for with xy(), which drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  constexpr Vector2 xy() const { return {x, y}; }

  // (2, 3, 6) gives the root of 4 + 9 + 36, which is 7.
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    // Same clamp as in Vector2: t below 0 returns a, and t above 1 moves no further than b.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Component-wise product, not a dot product: (1, 2, 3) and (4, 5, 6) give (4, 10, 18).
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  friend constexpr bool operator==(Vector3 a, Vector3 b) = default;
};

// Red, green, blue and alpha as floats, 0 to 1 for displayable colours.
struct Color {
  // Alpha defaults to 0 here but to 1 in the constructor, so Color() equals clear() while Color(0,
  // 0, 0) equals black().
  float r = 0, g = 0, b = 0, a = 0;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }

  static Color Lerp(Color x, Color y, float t) {
    // Alpha is blended like the other channels: clear() to white() at 0.5 gives 0.5 in all four.
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  // Component-wise product (tinting).
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  // Scales alpha too, so white() * 0.5f is half transparent as well as darker.
  friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  // Sums are not clamped: red() + green() gives (1, 1, 0, 2), outside the displayable range.
  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr bool operator==(Color x, Color y) = default;
};

// An axis-aligned rectangle: (x, y) is its minimum corner.
struct Rect {
  // The maximum corner is derived from position and size, so changing x or y moves the whole
  // rectangle.
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  // MinMax(1, 2, 4, 6) gives width 3 and height 4. The corners are not sorted, so swapped ones
  // give a negative size.
  static constexpr Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 size() const { return {width, height}; }
  // For position (1, 2) and size (3, 4) this is (2.5, 4).
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges included; a rectangle of negative size contains nothing.
  constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x <= xMax() && p.y >= yMin() && p.y <= yMax(); }

  friend constexpr bool operator==(const Rect& p, const Rect& q) = default;
};

}  // namespace platform::engine
