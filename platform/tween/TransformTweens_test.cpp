/*
 * Runs the transform shortcuts on a child object under a shifted parent and checks the resulting
 * transform after a known number of 1/60 s frames. The offset parent makes a mix-up of world and
 * local space show up as a wrong number. Most tweens are set to linear so that values in
 * mid-flight can be worked out by hand. The last tests cover a target that is null or destroyed.
 */
#include "platform/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/tween/TweenFixture.h"

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTweensTest : public TweenFixture {
protected:
    void SetUp() override {
        TweenFixture::SetUp();
        parent = GameObject::Create("parent")->transform();
        parent->set_position({10, 0, 0});
        GameObject* go = GameObject::Create("child");
        t = go->transform();
        // With false the child keeps its local values, so it sits at local (0, 0, 0) and world
        // (10, 0, 0).
        t->SetParent(parent, false);
    }
    Transform* parent = nullptr;
    Transform* t = nullptr;
};

TEST_F(TransformTweensTest, MovesInWorldOrLocalSpace) {
    DOMove(t, {20, 4, 0}, 0.5f)->SetEase(Ease::Linear);
    StepFrames(15);
    // Halfway from world (10, 0, 0) to (20, 4, 0).
    ExpectNear(t->position(), {15, 2, 0});
    StepFrames(15);
    EXPECT_EQ(t->position(), Vector3(20, 4, 0));

    DOLocalMove(t, {0, 0, 0}, 0.5f);
    StepFrames(30);
    // Local zero is the parent's position in world space.
    ExpectNear(t->position(), {10, 0, 0});
}

TEST_F(TransformTweensTest, SingleAxisTweensLeaveTheOtherAxesToOthers) {
    DOLocalMoveX(t, 2, 0.5f)->SetEase(Ease::Linear);
    DOLocalMoveY(t, 4, 0.5f)->SetEase(Ease::Linear);
    StepFrames(15);
    ExpectNear(t->localPosition(), {1, 2, 0});
    StepFrames(15);
    ExpectNear(t->localPosition(), {2, 4, 0});
    DOMoveZ(t, 3, 0.1f);
    StepFrames(6);
    // World x is 12 because the parent adds 10 to the local 2; the z tween must keep both x and y.
    ExpectNear(t->position(), {12, 4, 3});
}

TEST_F(TransformTweensTest, ScaleAndPunchScale) {
    DOScale(t, 3, 0.25f);
    StepFrames(15);
    EXPECT_EQ(t->localScale(), Vector3(3, 3, 3));

    DOPunchScale(t, {1, 1, 1}, 0.25f, 10, 1);
    // After one of 15 frames the wave is still in its first positive half: sin(10 * pi / 15) * (1
    // - 1/15) is about 0.81, so the scale is near 3.81.
    StepFrames(1);
    EXPECT_GT(t->localScale().x, 3) << "a punch starts towards the punch direction";
    bool wentBelow = false;
    for (int i = 0; i < 14; ++i) {
        // The next frame already falls in the negative half, and these 14 frames plus the first
        // make up the full 0.25 s.
        StepFrames(1);
        wentBelow = wentBelow || t->localScale().x < 3;
    }
    EXPECT_TRUE(wentBelow) << "with elasticity 1 it swings to the other side";
    EXPECT_EQ(t->localScale(), Vector3(3, 3, 3)) << "and comes back to where it started";
}

TEST_F(TransformTweensTest, RotationsFastAndBeyond360) {
    DOLocalRotate(t, {0, 90, 0}, 0.5f)->SetEase(Ease::Linear);
    StepFrames(15);
    // Compares the angle between two rotations, as different Euler angles or quaternion signs can
    // describe the same one.
    EXPECT_NEAR(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 45, 0)), 0, 0.1f);
    StepFrames(15);
    EXPECT_NEAR(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 90, 0)), 0, 0.01f);

    // A full turn is a real turn, not standing still.
    t->set_localRotation(Quaternion::identity());
    // Start and end are the same orientation, so the check at the halfway point is the one that
    // proves the turn.
    DOLocalRotate(t, {0, 360, 0}, 1, RotateMode::FastBeyond360)->SetEase(Ease::Linear);
    StepFrames(30);
    EXPECT_NEAR(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 180, 0)), 0, 0.1f);
    StepFrames(30);
    EXPECT_NEAR(Quaternion::Angle(t->localRotation(), Quaternion::identity()), 0, 0.1f);
}

TEST_F(TransformTweensTest, PathStartsWhereTheObjectIsAndKeepsConstantSpeed) {
    t->set_localPosition({0, 0, 0});
    int completed = 0;
    // The path is 1 + 3 = 4 long and takes 1 s: a quarter of the time covers 1 unit, up to the
    // corner, and half of it covers 2, up to (1, 1, 0).
    DOLocalPath(t, {{1, 0, 0}, {1, 3, 0}}, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completed; });
    StepFrames(15);
    ExpectNear(t->localPosition(), {1, 0, 0});
    StepFrames(15);
    ExpectNear(t->localPosition(), {1, 1, 0});
    StepFrames(30);
    EXPECT_EQ(t->localPosition(), Vector3(1, 3, 0));
    EXPECT_EQ(completed, 1);

    // World space, Catmull-Rom: ends on the last way point, passes the middle one.
    DOPath(t, {{12, 2, 0}, {14, 0, 0}}, 0.5f, PathType::CatmullRom)->SetEase(Ease::Linear);
    // This path starts from world (11, 3, 0), the local end of the previous one plus the parent's
    // offset.
    StepFrames(30);
    ExpectNear(t->position(), {14, 0, 0});
}

TEST_F(TransformTweensTest, MissingTargetGivesAHarmlessDeadTween) {
    int completed = 0;
    // The setters still return the tween after it is killed, so the chain works, but 70 frames,
    // more than its 1 s, never complete it.
    auto tw = DOMove(nullptr, {1, 1, 1}, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completed; });
    EXPECT_FALSE(tw->IsActive());
    StepFrames(70);
    EXPECT_EQ(completed, 0);
}

TEST_F(TransformTweensTest, DestroyedTargetInsideASequenceIsLeftAlone) {
    auto seq = Tweens::Sequence();
    seq->Append(DOScale(t, 2, 0.25f))->Append(DOScale(t, 1, 0.25f));
    StepFrames(5);
    // Destroyed during the first scale, so the second one begins with no object to read or write.
    Object::DestroyImmediate(t->gameObject());
    StepFrames(40);
    EXPECT_FALSE(seq->IsActive()) << "the sequence still runs to its end, touching nothing";
}

}  // namespace
