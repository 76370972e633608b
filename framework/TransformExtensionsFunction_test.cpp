// Transform shorthands, clearing children, centring content on its parent, and the decoding of
// tone-marked letters in configuration texts.
#include "framework/TransformExtensionsFunction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/physics/BoxCollider.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

using TEF = TransformExtensionsFunction;

namespace {

// Allows a small error per axis, since positions that pass through rotations and scales are rarely
// exact.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Compares by the angle between the two, because a quaternion and its negation are the same
// rotation though their components differ.
void ExpectSameRotation(Quaternion actual, Quaternion expected, const char* what) {
    EXPECT_LT(Quaternion::Angle(actual, expected), 0.01f) << what;
}

}  // namespace

// Gives each test a child under a parent that is moved, turned and scaled, so that local and world
// values differ and a setter working in the wrong space would show.
class TransformExtensionsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        parent = GameObject::Create("Parent")->transform();
        parent->set_localPosition({10, 0, 0});
        parent->set_localRotation(Quaternion::Euler(0, 90, 0));
        parent->set_localScale({2, 2, 2});
        child = GameObject::Create("Child")->transform();
        // With false the child keeps its local values, so it starts at the parent's origin and
        // takes on its turn and scale.
        child->SetParent(parent, false);
    }

    // Attaches keeping local values, so positions set afterwards are relative to under.
    GameObject* AddChild(Transform* under, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(under, false);
        return go;
    }

    Transform* parent = nullptr;
    Transform* child = nullptr;
};

TEST_F(TransformExtensionsTest, SingleCoordinateSettersKeepTheOthers) {
    TEF::SetLocalPosition(child, 1, 2, 3);
    TEF::SetLocalX(child, 7);
    TEF::SetLocalZ(child, -1);
    // y was not written after the first call, so 2 shows that it survived both setters.
    ExpectNear(child->localPosition(), {7, 2, -1}, "local");

    TEF::SetPosition(child, 5, 6, 7);
    ExpectNear(child->position(), {5, 6, 7}, "world");
    TEF::SetY(child, -2);
    ExpectNear(child->position(), {5, -2, 7}, "world y");
    TEF::SetX(child, 0);
    TEF::SetZ(child, 1);
    // The -2 set just above has to come through the x and z writes.
    ExpectNear(child->position(), {0, -2, 1}, "world x z");
}

TEST_F(TransformExtensionsTest, EulerSettersChangeOneAngleAndKeepTheOthers) {
    TEF::SetLocalEuer(child, 10, 20, 30);
    TEF::SetLocalEuerY(child, 45);
    // Rotations are compared rather than angles, since different angle triples can mean one
    // rotation.
    ExpectSameRotation(child->localRotation(), Quaternion::Euler(10, 45, 30), "local y");
    TEF::SetLocalEuerX(child, -15);
    TEF::SetLocalEuerZ(child, 5);
    ExpectSameRotation(child->localRotation(), Quaternion::Euler(-15, 45, 5), "local x z");

    // World angles are measured past the parent's quarter turn.
    TEF::SetEuer(child, 0, 30, 0);
    ExpectSameRotation(child->rotation(), Quaternion::Euler(0, 30, 0), "world");
    // The parent already turns 90 about y, so a world angle of 30 needs a local one of 30 - 90 =
    // -60.
    ExpectSameRotation(child->localRotation(), Quaternion::Euler(0, -60, 0), "world as local");
    TEF::SetEuerX(child, 20);
    TEF::SetEuerZ(child, 10);
    ExpectSameRotation(child->rotation(), Quaternion::Euler(20, 30, 10), "world x z");
    TEF::SetEuerY(child, 0);
    ExpectSameRotation(child->rotation(), Quaternion::Euler(20, 0, 10), "world y");
}

TEST_F(TransformExtensionsTest, ScaleSetters) {
    TEF::SetScale(child, 3);
    EXPECT_EQ(child->localScale(), Vector3(3, 3, 3));
    TEF::SetScale(child, 1, 2, 3);
    EXPECT_EQ(child->localScale(), Vector3(1, 2, 3));
    TEF::ResetScale(child);
    EXPECT_EQ(child->localScale(), Vector3::one());
}

TEST_F(TransformExtensionsTest, LocalResetAndResetWorkInTheirOwnSpaces) {
    // Every part is moved off its reset value, so a reset that skipped one would fail below.
    auto disturb = [&] {
        child->set_localPosition({1, 2, 3});
        child->set_localRotation(Quaternion::Euler(10, 20, 30));
        child->set_localScale({4, 5, 6});
    };
    disturb();
    TEF::LocalReset(child);
    ExpectNear(child->localPosition(), Vector3::zero(), "local position");
    ExpectSameRotation(child->localRotation(), Quaternion::identity(), "local rotation");
    EXPECT_EQ(child->localScale(), Vector3::one());
    // Local zero puts the child at the parent's own position, not at the world origin.
    ExpectNear(child->position(), {10, 0, 0}, "sits on the parent");

    disturb();
    // The same start now ends at the world origin with no world turn, although the parent is at
    // (10, 0, 0).
    TEF::Reset(child);
    ExpectNear(child->position(), Vector3::zero(), "world position");
    ExpectSameRotation(child->rotation(), Quaternion::identity(), "world rotation");
    // Scale is reset locally, so the parent's 2 still applies in the world.
    EXPECT_EQ(child->localScale(), Vector3::one());

    disturb();
    TEF::ResetLocalPosition(child);
    TEF::ResetLocalRotation(child);
    ExpectNear(child->localPosition(), Vector3::zero(), "ResetLocalPosition");
    ExpectSameRotation(child->localRotation(), Quaternion::identity(), "ResetLocalRotation");
    disturb();
    TEF::ResetPosition(child);
    TEF::ResetRotation(child);
    ExpectNear(child->position(), Vector3::zero(), "ResetPosition");
    ExpectSameRotation(child->rotation(), Quaternion::identity(), "ResetRotation");
}

TEST_F(TransformExtensionsTest, ResetToTargetTransformReparentsAndResets) {
    Transform* loose = GameObject::Create("Loose")->transform();
    // Starts as a root away from the origin so that both the new parent and the reset can be seen.
    loose->set_position({3, 3, 3});
    loose->set_localScale({5, 5, 5});
    TEF::ResetToTargetTransform(loose, parent);
    EXPECT_EQ(loose->parent(), parent);
    ExpectNear(loose->position(), Vector3::zero(), "world position");
    ExpectSameRotation(loose->rotation(), Quaternion::identity(), "world rotation");
    EXPECT_EQ(loose->localScale(), Vector3::one());
}

TEST_F(TransformExtensionsTest, ParentObject) {
    EXPECT_EQ(TEF::ParentGameObject(child), parent->gameObject());
    // parent was created without one of its own, which is the root case.
    EXPECT_EQ(TEF::ParentGameObject(parent), nullptr);
    EXPECT_EQ(TEF::ParentGameObject(nullptr), nullptr);
}

TEST_F(TransformExtensionsTest, RemoveAllChildDestroysEveryChildAtTheEndOfTheFrame) {
    // Ref turns false once its object is destroyed, which a raw pointer could not tell.
    std::vector<Ref<GameObject>> kids;
    for (int i = 0; i < 3; ++i) kids.emplace_back(AddChild(child, "kid" + std::to_string(i)));
    TEF::RemoveAllChild(child);
    for (auto& k : kids) {
        // Nothing is gone yet: destruction is only pending until the frame step below.
        ASSERT_TRUE(k);
        EXPECT_TRUE(k->IsPendingDestroy());
    }
    StepFrames(1);
    for (auto& k : kids) EXPECT_FALSE(k);
    EXPECT_EQ(child->childCount(), 0);
    EXPECT_TRUE(child->gameObject()->IsAlive());
}

TEST_F(TransformExtensionsTest, RemoveSingleChildByIndexOnlyForValidIndices) {
    struct Row {
        int index;
        const char* removed;  // null: nothing
    } rows[] = {{-1, nullptr}, {3, nullptr}, {4, nullptr}, {0, "a"}, {1, "b"}, {2, "c"}};
    for (const Row& row : rows) {
        // A new holder per row, so earlier removals do not shift the indices.
        Transform* holder = GameObject::Create("Holder")->transform();
        for (const char* n : {"a", "b", "c"}) AddChild(holder, n);
        TEF::RemoveSingleChild(holder, row.index);
        StepFrames(1);
        std::string left;
        // Joining the names shows which children remain and in what order; index 1 leaves "ac".
        for (Transform* c : holder->Children()) left += c->gameObject()->name;
        std::string expected = "abc";
        if (row.removed) expected.erase(expected.find(row.removed), 1);
        EXPECT_EQ(left, expected) << "index " << row.index;
    }
}

TEST_F(TransformExtensionsTest, RemoveSingleChildByPath) {
    GameObject* a = AddChild(child, "a");
    AddChild(a->transform(), "deep");
    AddChild(child, "b");
    TEF::RemoveSingleChild(child, std::string("a/deep"));
    TEF::RemoveSingleChild(child, std::string("missing"));
    StepFrames(1);
    // Only the nested object went: a and b are still direct children, and the missing path changed
    // nothing.
    EXPECT_EQ(child->childCount(), 2);
    EXPECT_EQ(a->transform()->childCount(), 0);
    TEF::RemoveSingleChild(child, std::string("b"));
    StepFrames(1);
    ASSERT_EQ(child->childCount(), 1);
    EXPECT_EQ(child->GetChild(0)->gameObject()->name, "a");
}

TEST_F(TransformExtensionsTest, AdjustToParentCenterUsesTheBoxColliderAndKeepsRotationAndScale) {
    child->set_localPosition({5, 5, 5});
    child->set_localRotation(Quaternion::Euler(0, 90, 0));
    child->set_localScale({2, 2, 2});
    auto* box = child->gameObject()->AddComponent<BoxCollider>();
    // An off-centre box makes the final position depend on both rotation and scale, so dropping
    // either would fail.
    box->center = {1, 0.5f, 0};
    box->size = {2, 3, 4};

    Bounds b = TEF::AdjustToParentCenter(child);
    // The box comes back unscaled, although the child's scale is 2.
    EXPECT_EQ(b.center, Vector3(1, 0.5f, 0));
    EXPECT_EQ(b.size, Vector3(2, 3, 4));
    ExpectSameRotation(child->localRotation(), Quaternion::Euler(0, 90, 0), "rotation kept");
    EXPECT_EQ(child->localScale(), Vector3(2, 2, 2));
    // -(R * (centre * 2)) with R a quarter turn about y: (2, 1, 0) turns to (0, 1, -2).
    ExpectNear(child->localPosition(), {0, -1, 2}, "centred");
    // The box's centre now sits on the parent's origin.
    ExpectNear(child->TransformPoint(box->center), parent->position(), "centre on parent");
}

TEST_F(TransformExtensionsTest, AdjustToParentCenterEnclosesTheActiveRenderers) {
    // A root, so that no parent scale enters the measured bounds.
    Transform* model = GameObject::Create("Model")->transform();
    model->set_localPosition({8, 8, 8});
    model->set_localScale({3, 3, 3});
    auto addCube = [&](const std::string& name, Vector3 at) {
        GameObject* go = AddChild(model, name);
        go->transform()->set_localPosition(at);
        go->AddComponent<MeshFilter>()->mesh = Mesh::CreateCube();
        go->AddComponent<MeshRenderer>();
        return go;
    };
    addCube("left", {-2, 0, 0});
    addCube("right", {4, 1, 0});
    // Being inactive it must be left out; counted, it would stretch the bounds past x = 100.
    addCube("hidden", {100, 0, 0})->SetActive(false);

    Bounds b = TEF::AdjustToParentCenter(model);
    // Unit cubes at x -2 and 4 span -2.5 to 4.5, so the width is 7 and the centre 1; in y they
    // span -0.5 to 1.5, giving 2 and 0.5.
    ExpectNear(b.center, {1, 0.5f, 0}, "centre");
    ExpectNear(b.size, {7, 2, 1}, "size");
    // The centre (1, 0.5, 0) times 3, negated.
    ExpectNear(model->localPosition(), {-3, -1.5f, 0}, "centred with the x scale");
    EXPECT_EQ(model->localScale(), Vector3(3, 3, 3));
}

TEST_F(TransformExtensionsTest, AdjustToParentCenterWithNothingToMeasureCentresOnTheOrigin) {
    child->set_localPosition({5, 5, 5});
    Bounds b = TEF::AdjustToParentCenter(child);
    EXPECT_EQ(b.center, Vector3::zero());
    EXPECT_EQ(b.size, Vector3::zero());
    // A zero centre gives a zero offset, so the old (5, 5, 5) is not kept.
    ExpectNear(child->localPosition(), Vector3::zero(), "at the origin");
}

TEST(ChineseCharacterWithPinYin, DecodesHexPiecesBetweenHashes) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"", ""},
        {"shan", "shan"},
        {"0x01CE", "0x01CE"},  // no "#": shown as written
        {"m#0x01CE#", "m\u01CE"},
        {"h#0x01CE#o", "h\u01CEo"},
        {"b#01CE#i", "b01CEi"},     // without "0x" a piece is plain text
        {"zh#0X01CE", "zh0X01CE"},  // only a lower-case "0x" marks a code
        {"n#0x01d0#n", "n\u01D0n"},
        {"a#b#c", "abc"},
        {"#", ""},
        {"x#0x4E2D", "x\u4E2D"},
    };
    for (const Row& r : rows) EXPECT_EQ(TEF::ChineseCharacterWithPinYin(r.in), r.out) << r.in;
}

TEST_F(TransformExtensionsTest, ChineseCharacterWithPinYinKeepsUnreadableCodesAndSaysSo) {
    // Z is no hexadecimal digit, so the piece stays while its separators are still dropped.
    EXPECT_EQ(TEF::ChineseCharacterWithPinYin("a#0xZZ#b"), "a0xZZb");
    // D800 reads as a number but is a surrogate, so it is refused as well.
    EXPECT_EQ(TEF::ChineseCharacterWithPinYin("a#0xD800"), "a0xD800");
    bool logged = false;
    // recent is searched as a whole because the second call has logged a line of its own after
    // this one.
    for (auto& line : engine->Log().recent) logged |= line.find("0xZZ") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(TransformExtensionsTest, ChineseCharacterWithPinYinSetsTheTextUnlessEmpty) {
    auto* text = GameObject::Create("Label", nullptr, true)->AddComponent<Text>();
    text->text = "before";
    TEF::ChineseCharacterWithPinYin(text, "");
    // The decoder alone would give an empty string here; the overload's early return is what keeps
    // the old text.
    EXPECT_EQ(text->text, "before");
    TEF::ChineseCharacterWithPinYin(text, "l#0x01DC");
    EXPECT_EQ(text->text, "l\u01DC");
    TEF::ChineseCharacterWithPinYin(text, "plain");
    EXPECT_EQ(text->text, "plain");
}
