/*
 * Implements scalar, vector and quaternion math for motion and rotation. Angles enter and leave in
 * degrees, and radians are used inside. Quaternions are expected to have unit length, and in a
 * product the right-hand factor is applied first. Inputs with no usable direction get a fixed
 * answer, such as a zero vector or the identity, and the functions that build on these rely on
 * that.
 */
#include "engine/core/math.h"

#include <algorithm>

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the values: near 1000 it is about 0.001. The fixed floor takes over
    // near zero, where a relative tolerance would shrink to nothing.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Critically damped spring, integrated with the usual rational approximation of exp.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Caps the distance the spring sees, which limits speed: maxSpeed 10 with smoothTime 0.5 gives
    // at most 5 units. The target is then moved to match, which is why the original was saved.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    // Temp must be computed first, because it needs the velocity from before this step.
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = deltaTime > 0.0f ? (result - originalTarget) / deltaTime : 0.0f;
    }
    return result;
}

Vector3 Vector3::normalized() const {
    float m = magnitude();
    // Very short vectors give exactly zero instead of a direction made of rounding noise;
    // LookRotation tests for that.
    return m > 1e-5f ? *this / m : zero();
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // Returns the target itself, so callers can compare for arrival. The zero test matters for a
    // negative step, which otherwise moves away from the target, because it prevents 0/0.
    if (dist <= maxDistanceDelta || dist == 0.0f) {
        return target;
    }
    return current + d / dist * maxDistanceDelta;
}

// Direction and length are blended separately: halfway between lengths 2 and 4 the result has
// length 3 and lies halfway along the arc.
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float la = a.magnitude();
    float lb = b.magnitude();
    if (la < 1e-6f || lb < 1e-6f) {
        return LerpUnclamped(a, b, t);
    }
    Vector3 na = a / la;
    Vector3 nb = b / lb;
    // Rounding can push the dot product of unit vectors just past 1, where acos returns NaN.
    float cosAngle = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    float length = la + (lb - la) * t;
    // For nearly parallel vectors the cross product is too short to give a reliable axis, and a
    // straight blend is close enough to the arc.
    if (angle < 1e-5f) {
        return LerpUnclamped(na, nb, t).normalized() * length;
    }
    Vector3 axis = Cross(na, nb);
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite directions: any perpendicular axis is as short a way round as another.
        axis = Cross(na, std::fabs(na.x) < 0.9f ? right() : up());
    }
    Quaternion turn = Quaternion::AngleAxis(angle * t * Mathf::Rad2Deg, axis.normalized());
    return (turn * na) * length;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTarget = target;
    // Limits the length of the whole vector, not each axis, so the direction of travel is kept.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 result = target + (change + temp) * decay;
    // Positive when the result lies beyond the target as seen from the start, the vector form of
    // the scalar overshoot test.
    if (Dot(originalTarget - current, result - originalTarget) > 0.0f) {
        result = originalTarget;
        velocity = deltaTime > 0.0f ? (result - originalTarget) / deltaTime : zero();
    }
    return result;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) {
        return 0.0f;
    }
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    // Turning (1,0,0) to (0,1,0) gives 90 about (0,0,1) and -90 about the opposite axis.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.sqrMagnitude();
    // Dividing by the squared length means onNormal need not be a unit vector: (3,4,0) onto
    // (2,0,0) is scaled by 6/4 and gives (3,0,0).
    return sq < 1e-15f ? zero() : onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) {
        return v / std::sqrt(sq) * maxLength;
    }
    return v;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion acts on a vector from both sides, so it stores half the angle: 90 degrees about
    // y is about (0, 0.707, 0, 0.707).
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // Applied Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

// Works out q * v * inverse(q) with two cross products. This holds for unit quaternions; another
// length would distort the vector.
Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    if (m < 1e-8f) {
        return identity();
    }
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) {
        return identity();
    }
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking straight along `up`: turn from forward the shortest way.
        return FromToRotation(Vector3::forward(), f);
    }
    r = r.normalized();
    // f and r are perpendicular unit vectors, so u needs no normalizing. It replaces the given up,
    // which may lean towards forward.
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // In each branch s is four times the component being solved for. Picking a branch where that
    // component is large keeps the divisor away from zero: a half turn about y has trace -1, takes
    // the m11 branch, and gets s = 4 and y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) {
        return identity();
    }
    // For opposite vectors both the cross product and 1 + d vanish, so a half turn about some
    // perpendicular axis is used. The second choice covers a vector lying along right.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(a, Vector3::right());
        if (axis.sqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross(a, Vector3::up());
        }
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), which stand in the same
    // ratio as the sine and cosine of the half angle. Normalizing gives the rotation without any
    // trigonometry.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Angles below about 0.16 degrees come out as exactly zero, which RotateTowards uses to finish
    // on its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) {
        // Flipping one end keeps the same rotation but takes the shorter way round.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near 1 the sine below approaches zero, so the normalized straight blend is used instead of
    // dividing by it.
    if (d > 0.9995f) {
        return Lerp(a, b, t);
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    return Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    // With 90 degrees to go and a step of 30, t is 1/3. A negative step is clamped to 0 in Slerp
    // and leaves the rotation where it was.
    return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of q = qy * qx * qz: read pitch from the rotated forward axis, then yaw and roll.
    Quaternion q = Normalize(*this);
    float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
    float pitch;
    float yaw;
    float roll;
    if (std::fabs(sinPitch) >= 0.99999f) {
        // Gimbal lock: fold roll into yaw.
        pitch = std::copysign(Mathf::PI / 2.0f, sinPitch);
        // At this pitch yaw and roll turn about the same line, so one angle can hold both: pitch
        // 90, yaw 30, roll 10 reads back as pitch 90, yaw 20, roll 0.
        yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        roll = 0.0f;
    } else {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    auto wrap = [](float deg) {
        float r = Mathf::Repeat(deg, 360.0f);
        // -30 wraps to 330, while a tiny negative angle, which would land just under 360, reads as
        // 0.
        return r >= 360.0f - 1e-4f ? 0.0f : r;
    };
    return {wrap(pitch * Mathf::Rad2Deg), wrap(yaw * Mathf::Rad2Deg), wrap(roll * Mathf::Rad2Deg)};
}
