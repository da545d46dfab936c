#pragma once
// Vector maths shared by the engine and the components: plain value types, no engine state.
#include <cmath>

namespace sidearm {

/// A 2D vector in world units (x right, y up) or screen pixels.
struct Vec2 {
    float x = 0, y = 0;
    /// Component-wise sum.
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    /// Component-wise difference.
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    /// Scale by a number.
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    /// Exact equality, for tests and change detection.
    friend bool operator==(Vec2, Vec2) = default;
    /// Euclidean length.
    float length() const { return std::sqrt(x * x + y * y); }
};

/// A 3D vector: positions, scales and Euler angles in degrees.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    /// Component-wise sum.
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    /// Component-wise difference.
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    /// Scale by a number.
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    /// Exact equality, for tests and change detection.
    friend bool operator==(Vec3, Vec3) = default;
    /// Component-wise product (scales).
    Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    /// The x and y parts.
    Vec2 xy() const { return {x, y}; }
    /// Euclidean length.
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

/// An RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    /// Exact equality.
    friend bool operator==(Color, Color) = default;
};

/// A rotation as a unit quaternion.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    /// The identity rotation.
    static Quat identity() { return {}; }
    /// Rotation from Euler angles in degrees, applied z first, then x, then y (the editor's convention).
    static Quat fromEuler(Vec3 degrees);
    /// Rotation about the z axis alone, in degrees.
    static Quat aboutZ(float degrees) { return fromEuler({0, 0, degrees}); }
    /// Euler angles in degrees, each in [0, 360), matching fromEuler.
    Vec3 euler() const;
    /// Rotate a direction or offset by this rotation.
    Vec3 rotate(Vec3 v) const;
    /// The rotation that applies o first, then this.
    Quat operator*(Quat o) const;
    /// The opposite rotation.
    Quat inverse() const { return {-x, -y, -z, w}; }
    /// The Euler z angle in degrees: all a 2D physics body keeps (facing by yaw is the renderer's mirror).
    float angleZ() const;
    /// Exact equality.
    friend bool operator==(Quat, Quat) = default;

private:
    static Vec3 eulerOf(double qx, double qy, double qz, double qw);
};

/// One step of a critically damped spring toward target; velocity is the spring's state.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed = INFINITY);
/// The same spring for 3D positions, one spring per axis.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed = INFINITY);

/// Round half to even, as the game's displays do ("2.5" shows "2").
inline long roundHalfEven(double v) { return std::lrint(v); }

}  // namespace sidearm
