#include <algorithm>
#include <cmath>

#include "host/Math.hpp"

namespace sidearm {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Angles come back in [0, 360); values a rounding error below 360 read as 0, and -0 as 0.
float wrapDegrees(double a) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    if (a >= 360.0 - 1e-4) a = 0;
    return static_cast<float>(a) + 0.0f;
}

Quat axisAngle(double ax, double ay, double az, double degrees) {
    double h = degrees * kDeg / 2;
    double s = std::sin(h);
    return {static_cast<float>(ax * s), static_cast<float>(ay * s), static_cast<float>(az * s), static_cast<float>(std::cos(h))};
}
}  // namespace

Quat Quat::fromEuler(Vec3 d) {
    // Most objects are not turned at all (exactly what the product below gives for +0 angles).
    if (d.x == 0 && d.y == 0 && d.z == 0 && !std::signbit(d.x) && !std::signbit(d.y) && !std::signbit(d.z)) return {};
    // z first, then x, then y: q = qy * qx * qz.
    return axisAngle(0, 1, 0, d.y) * axisAngle(1, 0, 0, d.x) * axisAngle(0, 0, 1, d.z);
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::rotate(Vec3 v) const {
    // v' = v + w t + q x t with t = 2 (q x v).
    Vec3 t{2 * (y * v.z - z * v.y), 2 * (z * v.x - x * v.z), 2 * (x * v.y - y * v.x)};
    return {v.x + w * t.x + (y * t.z - z * t.y), v.y + w * t.y + (z * t.x - x * t.z), v.z + w * t.z + (x * t.y - y * t.x)};
}

Vec3 Quat::euler() const {
    // Most objects are not turned at all: the angles of any unturned quaternion, worked out once.
    if (x == 0 && y == 0 && z == 0 && w != 0) {
        static const Vec3 unturned = eulerOf(0, 0, 0, 1);
        return unturned;
    }
    return eulerOf(x, y, z, w);
}

namespace {
// The entries of the rotation matrix R = Ry Rx Rz needed to read back the three angles.
struct Turn {
    double r00, r02, r10, r11, r20, r22, sx;
};

bool turnOf(double qx, double qy, double qz, double qw, Turn& t) {
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n == 0) return false;
    qx /= n, qy /= n, qz /= n, qw /= n;
    t.r00 = 1 - 2 * (qy * qy + qz * qz);
    t.r02 = 2 * (qx * qz + qw * qy);
    t.r10 = 2 * (qx * qy + qw * qz);
    t.r11 = 1 - 2 * (qx * qx + qz * qz);
    double r12 = 2 * (qy * qz - qw * qx);
    t.r20 = 2 * (qx * qz - qw * qy);
    t.r22 = 1 - 2 * (qx * qx + qy * qy);
    t.sx = std::clamp(-r12, -1.0, 1.0);
    return true;
}

// Looking straight up or down: y and z turn about the same axis, and it all goes in y.
bool straightUpOrDown(const Turn& t) { return !(std::abs(t.sx) < 0.9999995); }
}  // namespace

Vec3 Quat::eulerOf(double qx, double qy, double qz, double qw) {
    Turn t;
    if (!turnOf(qx, qy, qz, qw, t)) return {};
    double ex = std::asin(t.sx), ey, ez;
    if (!straightUpOrDown(t)) {
        ey = std::atan2(t.r02, t.r22);
        ez = std::atan2(t.r10, t.r11);
    } else {
        ey = std::atan2(-t.r20, t.r00);
        ez = 0;
    }
    return {wrapDegrees(ex / kDeg), wrapDegrees(ey / kDeg), wrapDegrees(ez / kDeg)};
}

float Quat::angleZ() const {
    // The z of euler(), without working out the other two.
    if (x == 0 && y == 0 && z == 0 && w != 0) return euler().z;
    Turn t;
    if (!turnOf(x, y, z, w, t) || straightUpOrDown(t)) return 0;
    return wrapDegrees(std::atan2(t.r10, t.r11) / kDeg);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    // A critically damped spring, integrated with a rational approximation of exp(-omega dt).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float k = omega * dt;
    float decay = 1.f / (1.f + k + 0.48f * k * k + 0.235f * k * k * k);
    float change = current - target;
    float goal = target;
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the goal.
    if ((goal - current > 0.f) == (out > goal) && dt > 0.f) {
        out = goal;
        velocity = 0;
    }
    return out;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
            smoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

}  // namespace sidearm
