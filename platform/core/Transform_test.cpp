/*
 * Exercises poses, parenting, sibling order, path lookup and movement on real objects made through
 * GameObject::Create under the engine fixture. Computed vectors and rotations are compared with a
 * tolerance, because they pass through trigonometry and matrix inverses; stored values and names
 * are compared exactly. Several tests share one turned and unevenly scaled parent, which makes a
 * wrong order of scale, rotation and translation visible.
 */
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "testing/EngineFixture.h"

namespace {

std::string Str(Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(a) << " is not " << Str(b);
}

::testing::AssertionResult SameRotation(Quaternion a, Quaternion b) {
    // A quaternion and its negation are the same rotation, so the angle between the two is tested
    // and not their components.
    float angle = Quaternion::Angle(a, b);
    if (angle <= 0.05f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

}  // namespace

class TransformTest : public EngineFixture {
protected:
    // A parent turned and stretched unevenly, away from the origin.
    Transform* MakeParent() {
        Transform* p = GameObject::Create("parent")->transform();
        p->set_localPosition({10, -2, 5});
        p->set_localRotation(Quaternion::Euler(0, 90, 0));
        // Three different factors, so that a mix-up of axes changes the result.
        p->set_localScale({2, 3, 4});
        return p;
    }
};

TEST_F(TransformTest, ChildWorldPoseFollowsParentRotationAndScale) {
    Transform* parent = MakeParent();
    Transform* child = GameObject::Create("child")->transform();
    child->SetParent(parent, false);
    // Scaled to (2, 3, 0), turned to (0, 3, -2) and moved by (10, -2, 5), this lands on (10, 1,
    // 3).
    child->set_localPosition({1, 1, 0});
    child->set_localRotation(Quaternion::Euler(0, 0, 90));

    // Scale (2, 3, 0), turn 90 about Y: +X goes to -Z.
    EXPECT_TRUE(Near(child->position(), {10, 1, 3}));
    // The parent's turn about Y multiplies the child's turn about Z from the left, which equals
    // one Euler(0, 90, 90) because Euler applies Z before Y.
    EXPECT_TRUE(SameRotation(child->rotation(), Quaternion::Euler(0, 90, 90)));
    // The child's own scale is one, so the parent's comes through unchanged, whatever the child's
    // turn.
    EXPECT_TRUE(Near(child->lossyScale(), {2, 3, 4}));
    EXPECT_TRUE(Near(child->forward(), Quaternion::Euler(0, 90, 90) * Vector3::forward()));
}

TEST_F(TransformTest, WorldSettersRoundTripThroughTheParent) {
    Transform* parent = MakeParent();
    Transform* child = GameObject::Create("child")->transform();
    child->SetParent(parent, false);

    const Vector3 positions[] = {{0, 0, 0}, {3, -4, 12}, {-7.5f, 0.25f, 1}};
    for (Vector3 p : positions) {
        child->set_position(p);
        EXPECT_TRUE(Near(child->position(), p)) << "position " << Str(p);
        EXPECT_TRUE(Near(parent->TransformPoint(child->localPosition()), p));
        // Here p serves as a local point, sent out to world space and back.
        EXPECT_TRUE(Near(child->InverseTransformPoint(child->TransformPoint(p)), p));
    }
    Quaternion r = Quaternion::Euler(25, -60, 110);
    child->set_rotation(r);
    EXPECT_TRUE(SameRotation(child->rotation(), r));
    EXPECT_TRUE(SameRotation(parent->rotation() * child->localRotation(), r));
    // X stays well inside -90 to 90, where an Euler triple is unambiguous and can be compared
    // angle by angle.
    child->set_eulerAngles({10, 20, 30});
    EXPECT_TRUE(Near(child->eulerAngles(), {10, 20, 30}, 0.01f));

    Vector3 d{0, 1, 2};
    EXPECT_TRUE(Near(child->InverseTransformDirection(child->TransformDirection(d)), d));
    EXPECT_TRUE(Near(
        child->worldToLocalMatrix().MultiplyPoint3x4(child->localToWorldMatrix().MultiplyPoint3x4(d)), d));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOnlyWhenAsked) {
    Transform* parent = MakeParent();
    Transform* a = GameObject::Create("a")->transform();
    a->set_localPosition({1, 2, 3});
    a->set_localRotation(Quaternion::Euler(0, 45, 0));
    a->set_localScale({4, 6, 8});
    Transform* b = GameObject::Create("b")->transform();
    b->set_localPosition({1, 2, 3});

    a->SetParent(parent, true);
    // The stored position has become about (1, 1.33, -2.25): the offset (-9, 4, -2) from the
    // parent, turned back to (2, 4, -9) and divided by (2, 3, 4).
    EXPECT_TRUE(Near(a->position(), {1, 2, 3}));
    EXPECT_TRUE(SameRotation(a->rotation(), Quaternion::Euler(0, 45, 0)));
    // The world size is kept per axis.
    EXPECT_TRUE(Near(a->lossyScale(), {4, 6, 8}));
    EXPECT_NE(a->localPosition(), (Vector3{1, 2, 3}));

    b->SetParent(parent, false);
    // Exact equality holds because without worldPositionStays the local values are not touched.
    EXPECT_EQ(b->localPosition(), (Vector3{1, 2, 3}));
    // The same numbers now mean another place: (2, 6, 12) after scaling, (12, 6, -2) after the
    // turn, (22, 4, 3) in the world.
    EXPECT_TRUE(Near(b->position(), parent->TransformPoint({1, 2, 3})));

    // Back to a root: stays in the same scene and keeps its world position.
    Vector3 world = a->position();
    a->SetParent(nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(Near(a->position(), world));
    EXPECT_EQ(a->gameObject()->scene(), parent->gameObject()->scene());
    // A new root goes to the end of the scene's list.
    EXPECT_EQ(a->GetSiblingIndex(), a->gameObject()->scene()->rootCount() - 1);
}

TEST_F(TransformTest, SetParentRefusesCycles) {
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
    b->SetParent(a);
    // Refused, since b already hangs below a; the call returns without changing either object.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    // An object counts as its own child in IsChildOf, so this is caught by the same test as a
    // longer cycle.
    a->SetParent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(b->IsChildOf(a));
    EXPECT_FALSE(a->IsChildOf(b));
    EXPECT_EQ(b->root(), a);
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    Transform* parent = GameObject::Create("parent")->transform();
    Transform* kids[4];
    for (int i = 0; i < 4; ++i) {
        kids[i] = GameObject::Create("k" + std::to_string(i))->transform();
        kids[i]->SetParent(parent);
    }
    // Each name is followed by a space, the last one too, hence the trailing space in the expected
    // texts.
    auto order = [&] {
        std::string s;
        for (int i = 0; i < parent->childCount(); ++i) s += parent->GetChild(i)->gameObject()->name + " ";
        return s;
    };
    EXPECT_EQ(order(), "k0 k1 k2 k3 ");
    EXPECT_EQ(kids[2]->GetSiblingIndex(), 2);

    kids[3]->SetAsFirstSibling();
    EXPECT_EQ(order(), "k3 k0 k1 k2 ");
    // Passes 4, the count before removal, which is cut to 3 once k3 has been taken out.
    kids[3]->SetAsLastSibling();
    EXPECT_EQ(order(), "k0 k1 k2 k3 ");
    // The index counts places after removal: k0 leaves "k1 k2 k3" and goes in at 2, before k3.
    kids[0]->SetSiblingIndex(2);
    EXPECT_EQ(order(), "k1 k2 k0 k3 ");
    // Beyond either end the index is clamped, so 99 means last and the -5 below means first.
    kids[1]->SetSiblingIndex(99);
    EXPECT_EQ(order(), "k2 k0 k3 k1 ");
    kids[1]->SetSiblingIndex(-5);
    EXPECT_EQ(order(), "k1 k2 k0 k3 ");
    // Valid indices run from 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(parent->GetChild(4), nullptr);
    EXPECT_EQ(parent->GetChild(-1), nullptr);

    // A destroyed child leaves the others in their order, wherever it sat.
    Object::DestroyImmediate(kids[2]->gameObject());
    EXPECT_EQ(order(), "k1 k0 k3 ");
    // k2 sat in the middle; k1 is now first and k3 will be last, so each kind of place is covered.
    Object::DestroyImmediate(kids[1]->gameObject());
    EXPECT_EQ(order(), "k0 k3 ");
    Object::DestroyImmediate(kids[3]->gameObject());
    EXPECT_EQ(order(), "k0 ");

    // Roots of a scene are ordered too.
    Transform* r1 = GameObject::Create("r1")->transform();
    Transform* r2 = GameObject::Create("r2")->transform();
    // Other roots such as "parent" exist already, so the two are compared with each other and not
    // with fixed numbers.
    EXPECT_EQ(r2->GetSiblingIndex(), r1->GetSiblingIndex() + 1);
    r2->SetSiblingIndex(0);
    EXPECT_EQ(r2->GetSiblingIndex(), 0);
    // Read from the scene, to show that its own root list was reordered.
    EXPECT_EQ(SceneManager::GetActiveScenePtr()->GetRootGameObjects().front()->name, "r2");
}

TEST_F(TransformTest, FindWalksPathsIncludingInactiveChildren) {
    Transform* root = GameObject::Create("Canvas")->transform();
    Transform* panel = GameObject::Create("Panel")->transform();
    Transform* button = GameObject::Create("Button")->transform();
    Transform* label = GameObject::Create("Label")->transform();
    panel->SetParent(root);
    button->SetParent(panel);
    label->SetParent(button);
    // Find looks at names and IsAlive(), not at the active flag, so the paths below must still
    // resolve.
    panel->gameObject()->SetActive(false);

    // Each part is matched against direct children only, so "Button" alone fails from the root. A
    // path that runs on past Label gives null and not the last object reached.
    struct Case {
        const char* path;
        Transform* expected;
    } cases[] = {
        {"Panel", panel},
        {"Panel/Button", button},
        {"Panel/Button/Label", label},
        {"Panel//Button", button},
        {"Button", nullptr},
        {"Panel/Nope", nullptr},
        {"Panel/Button/Label/x", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(root->Find(c.path), c.expected) << c.path;

    // GetPath starts with the topmost name, whereas a path for Find leaves out the object it
    // starts from.
    EXPECT_EQ(label->GetPath(), "Canvas/Panel/Button/Label");
    EXPECT_EQ(root->GetPath(), "Canvas");
}

TEST_F(TransformTest, RotateTranslateAndLookAt) {
    Transform* t = GameObject::Create("t")->transform();
    // A quarter turn about Y takes forward from +Z to +X, so the 2 units that follow go along
    // world X.
    t->Rotate({0, 90, 0});
    EXPECT_TRUE(Near(t->forward(), Vector3::right()));
    t->Translate({0, 0, 2});  // along its own forward
    EXPECT_TRUE(Near(t->position(), {2, 0, 0}));
    // World space ignores the turn, so this adds 1 to z.
    t->Translate({0, 0, 1}, Transform::Space::World);
    EXPECT_TRUE(Near(t->position(), {2, 0, 1}));

    // From (2, 0, 1) the direction is (0, 0, -6), which is straight back.
    t->LookAt({2, 0, -5});
    EXPECT_TRUE(Near(t->forward(), Vector3::back()));
    EXPECT_TRUE(Near(t->up(), Vector3::up()));

    t->set_position({1, 0, 0});
    // The offset (1, 0, 0) from the pivot turns from +X to -Z.
    t->RotateAround(Vector3::zero(), Vector3::up(), 90);
    EXPECT_TRUE(Near(t->position(), {0, 0, -1}));
}
