/*
 * Pins down the conventions that quaternions and matrices share: which way a positive angle turns,
 * the order of the Euler axes, and how scale, rotation and translation combine. Most checks turn
 * basis vectors or compare rotations by the angle between them, since the same rotation can have
 * different components or Euler angles. The small helpers give each comparison its tolerance and a
 * readable failure message. The matrix tests build their inputs from Euler rotations and so depend
 * on the quaternion part being right.
 */
#include "platform/core/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/core/Matrix4x4.h"

namespace {

std::string Str(Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    // Written as "within eps" so that a NaN component makes the comparison false and the check
    // fail.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(a) << " is not " << Str(b);
}

// Two quaternions are the same rotation when q and -q agree.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float degrees = 0.01f) {
    float angle = Quaternion::Angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// Brings the angles a test puts in to the range eulerAngles() answers in: -120 becomes 240.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

}  // namespace

// Left-handed, Y up: +X right, +Y up, +Z forward. A positive angle about an axis turns the other two
// axes as a left hand curls: about X, up goes to forward; about Y, forward goes to right; about Z,
// right goes to up.
TEST(QuaternionTest, AngleAxisTurnsTheBasisLeftHanded) {
    struct Case {
        Vector3 axis;
        Vector3 in;
        Vector3 out;
    } cases[] = {
        {Vector3::right(), Vector3::up(), Vector3::forward()},
        {Vector3::right(), Vector3::forward(), Vector3::down()},
        {Vector3::up(), Vector3::forward(), Vector3::right()},
        {Vector3::up(), Vector3::right(), Vector3::back()},
        {Vector3::forward(), Vector3::right(), Vector3::up()},
        {Vector3::forward(), Vector3::up(), Vector3::left()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("axis " + Str(c.axis) + " on " + Str(c.in));
        EXPECT_TRUE(Near(Quaternion::AngleAxis(90, c.axis) * c.in, c.out));
        // The opposite angle must lead back, which also checks the sign for negative degrees.
        EXPECT_TRUE(Near(Quaternion::AngleAxis(-90, c.axis) * c.out, c.in));
    }
}

// The single-axis rows fix the direction of each angle; the two-axis rows come out differently if
// the axes are applied in another order.
TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    } cases[] = {
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        // Z first (right -> up), then X (up -> forward). X first would leave right alone, then Z -> up.
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
        // Z first (right -> up), Y leaves up alone. Y first would send right to back.
        {{0, 90, 90}, Vector3::right(), Vector3::up()},
        // X first (up -> forward), then Y (forward -> right). Y first would leave up alone.
        {{90, 90, 0}, Vector3::up(), Vector3::right()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Euler" + Str(c.euler) + " on " + Str(c.in));
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out));
    }
}

TEST(QuaternionTest, EulerAnglesRoundTripAwayFromGimbalLock) {
    // Every X here lies within 90 degrees of level, the range asin can return. An X of 120 would
    // come back as another triple for the same rotation and fail the comparison by angles.
    const Vector3 angles[] = {
        {0, 0, 0},       {10, 20, 30},  {-30, 45, 60}, {45, -120, 170}, {80, 350, 5},
        {-80, 190, -90}, {1, 359, 181}, {60, 0, 270},  {-45, 270, 0},   {30, 180, 180},
    };
    for (Vector3 e : angles) {
        SCOPED_TRACE("Euler" + Str(e));
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        EXPECT_TRUE(Near(back, {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)}, 0.01f));
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // Holds even where the angles are written differently, so it checks the rotation itself.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q));
    }
}

// With X straight up or down, many pairs of Y and Z describe one rotation, so the angles aren't
// compared with the input. Euler(90, 0, 40) comes back as (90, 320, 0), and Euler(-90, 10, 20) as
// (270, 30, 0).
TEST(QuaternionTest, EulerAnglesAtGimbalLockStillDescribeTheRotation) {
    for (Vector3 e : {Vector3{90, 30, 0}, Vector3{90, 0, 40}, Vector3{-90, 10, 20}, Vector3{270, 200, 0}}) {
        SCOPED_TRACE("Euler" + Str(e));
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        // NaN needs its own check: in Angle, fmin(NaN, 1) gives 1, so a NaN rotation would measure
        // 0 degrees and pass SameRotation.
        EXPECT_FALSE(std::isnan(back.x) || std::isnan(back.y) || std::isnan(back.z));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 0.05f));
    }
}

TEST(QuaternionTest, LookRotationPointsForwardAlongTheDirectionWithUpKeptUp) {
    // The directions have various lengths, and {0, -1, 0.01f} points almost straight down, yet
    // still has a level part to fix the roll.
    const Vector3 directions[] = {
        Vector3::forward(), Vector3::back(), Vector3::right(), Vector3::left(),
        {1, 1, 1},          {-2, 0.5f, -3},  {0, -1, 0.01f},   {0.3f, 0.9f, -0.1f},
    };
    for (Vector3 d : directions) {
        SCOPED_TRACE("direction " + Str(d));
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-4f);
        EXPECT_TRUE(Near(q * Vector3::forward(), d.normalized()));
        Vector3 up = q * Vector3::up();
        EXPECT_NEAR(Vector3::Dot(up, d.normalized()), 0.0f, 1e-4f);
        // Up leans with the direction but doesn't flip over. For the steep {0, -1, 0.01f} its
        // height is just about 0.01.
        EXPECT_GT(up.y, 0.0f);
        // Right is level: up x forward in a left-handed frame.
        EXPECT_TRUE(Near(q * Vector3::right(), Vector3::Cross(Vector3::up(), d).normalized()));
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back()), Quaternion::Euler(0, 180, 0)));
}

// Here up x forward vanishes and gives no right axis, so LookRotation falls back to
// FromToRotation. The roll is then unspecified and the test looks at forward alone.
TEST(QuaternionTest, LookRotationAlongTheUpAxisStillFacesTheDirection) {
    for (Vector3 d : {Vector3::up(), Vector3::down()}) {
        SCOPED_TRACE("direction " + Str(d));
        EXPECT_TRUE(Near(Quaternion::LookRotation(d) * Vector3::forward(), d));
    }
    // A zero direction has nowhere to face and gives identity.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
}

TEST(QuaternionTest, SlerpHitsItsEndpointsAndTakesTheShortWay) {
    Quaternion a = Quaternion::Euler(10, 20, 30);
    Quaternion b = Quaternion::Euler(-40, 100, 5);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1), b));
    // Slerp clamps t, so -1 and 2 land on the endpoints; SlerpUnclamped would run past them.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2), b));
    Quaternion mid = Quaternion::Slerp(a, b, 0.5f);
    float whole = Quaternion::Angle(a, b);
    // Equal halves on both sides show that the midpoint lies on the arc and that the turning speed
    // is even.
    EXPECT_NEAR(Quaternion::Angle(a, mid), whole / 2, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(mid, b), whole / 2, 0.01f);

    // The same end rotation written with the opposite sign: still the short way round.
    Quaternion from = Quaternion::identity();
    Quaternion to = Quaternion::AngleAxis(60, Vector3::up());
    // The dot with identity is now -0.866. Without the sign flip the path would be the 300 degree
    // way round, and its middle 150 degrees in the other direction.
    Quaternion negated{-to.x, -to.y, -to.z, -to.w};
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(from, negated, 0.5f), Quaternion::AngleAxis(30, Vector3::up())));
}

TEST(QuaternionTest, InverseUndoesAndAngleMeasures) {
    Quaternion q = Quaternion::Euler(33, -71, 140);
    Vector3 v{0.3f, -2, 5};
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
    // The axis isn't of unit length; AngleAxis normalizes it, so the angle stays 75.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(75, {1, 2, 3})), 75.0f,
                0.01f);
    // The two directions differ in length, which must not scale the result: a vector of length 2
    // keeps length 2.
    EXPECT_TRUE(Near(Quaternion::FromToRotation({1, 0, 0}, {0, 3, 3}) * Vector3{2, 0, 0},
                     Vector3{0, 1, 1}.normalized() * 2));
    // Opposite vectors take the branch that picks its own perpendicular axis.
    EXPECT_TRUE(
        Near(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down()));
    // The limit of 30 out of 90 degrees stops a third of the way.
    EXPECT_TRUE(SameRotation(
        Quaternion::RotateTowards(Quaternion::identity(), Quaternion::AngleAxis(90, Vector3::up()), 30),
        Quaternion::AngleAxis(30, Vector3::up())));
}

TEST(Matrix4x4Test, TRSScalesThenRotatesThenTranslates) {
    Vector3 t{1, 2, 3};
    Quaternion r = Quaternion::Euler(20, 40, 60);
    // Unequal scales make the order matter: rotating before scaling would give other points.
    Vector3 s{2, 0.5f, 3};
    Matrix4x4 m = Matrix4x4::TRS(t, r, s);
    // The origin shows the translation by itself, and the other points add the scaled and rotated
    // part.
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{-1, 2, 0.5f}}) {
        SCOPED_TRACE("point " + Str(p));
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), t + r * Vector3::Scale(s, p)));
        // A vector is a direction, so the translation must not show up in it.
        EXPECT_TRUE(Near(m.MultiplyVector(p), r * Vector3::Scale(s, p)));
    }
    EXPECT_TRUE(Near(m.GetPosition(), t));
    // Row/column access agrees with the column-major storage.
    EXPECT_EQ(m.Get(0, 3), t.x);
    EXPECT_EQ(m.Get(2, 3), t.z);
}

TEST(Matrix4x4Test, InverseUndoesTransformsAndProducts) {
    Matrix4x4 a = Matrix4x4::TRS({5, -1, 2}, Quaternion::Euler(10, 200, -35), {1.5f, 2, 0.25f});
    Matrix4x4 b = Matrix4x4::TRS({0, 3, 0}, Quaternion::Euler(-60, 5, 90), {1, 1, 4});
    // Unequal scales between two rotations shear the product, so a * b is no longer a plain
    // translate-rotate-scale and needs a general inverse.
    for (const Matrix4x4& m : {a, b, a * b}) {
        Matrix4x4 id = m * m.inverse();
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) EXPECT_NEAR(id.Get(row, col), row == col ? 1.0f : 0.0f, 1e-4f);
    }
    Vector3 p{0.5f, 7, -2};
    // The right-hand matrix acts first, as with quaternions.
    EXPECT_TRUE(Near((a * b).MultiplyPoint3x4(p), a.MultiplyPoint3x4(b.MultiplyPoint3x4(p))));
    EXPECT_TRUE(Near(a.inverse().MultiplyPoint3x4(a.MultiplyPoint3x4(p)), p));
}

// The view looks along +Z, and depth runs from -1 at the near plane to 1 at the far plane.
TEST(Matrix4x4Test, PerspectiveMapsTheNearAndFarPlanes) {
    Matrix4x4 m = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 100);
    EXPECT_NEAR(m.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(m.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-3f);
    // The top edge of the view at distance d is d * tan(30 degrees).
    EXPECT_NEAR(m.MultiplyPoint({0, 10 * std::tan(30 * Mathf::Deg2Rad), 10}).y, 1.0f, 1e-4f);
}
