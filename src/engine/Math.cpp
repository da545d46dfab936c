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
    // Rotation matrix of R = Ry Rx Rz; the entries needed to read back the three angles.
    double qx = x, qy = y, qz = z, qw = w;
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n == 0) return {};
    qx /= n, qy /= n, qz /= n, qw /= n;
    double r00 = 1 - 2 * (qy * qy + qz * qz);
    double r02 = 2 * (qx * qz + qw * qy);
    double r10 = 2 * (qx * qy + qw * qz);
    double r11 = 1 - 2 * (qx * qx + qz * qz);
    double r12 = 2 * (qy * qz - qw * qx);
    double r20 = 2 * (qx * qz - qw * qy);
    double r22 = 1 - 2 * (qx * qx + qy * qy);
    double sx = std::clamp(-r12, -1.0, 1.0);
    double ex = std::asin(sx), ey, ez;
    if (std::abs(sx) < 0.9999995) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    return {wrapDegrees(ex / kDeg), wrapDegrees(ey / kDeg), wrapDegrees(ez / kDeg)};
}

float Quat::angleZ() const { return euler().z; }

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
