/*
 * Checks curves by sampling them at times whose Hermite result can be worked out by hand, then
 * checks key insertion and the document codec. The codec tests pass a CurveDocument, which keeps
 * the failure message so that a test can see whether an error was reported. Values that are
 * computed are mostly compared with a small tolerance, while held or stored ones are compared
 * exactly.
 */
#include "platform/core/AnimationCurve.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimationCurveTest, LinearCurveAndClampingOutsideTheKeys) {
    AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 20);
    // The slope is 5, so time 2.5 gives 10 + 1.5 * 5 = 17.5. The last four rows lie outside the
    // keys and must give the nearer end value.
    struct Row {
        float t, value;
    } rows[] = {{1, 10}, {2, 15}, {2.5f, 17.5f}, {3, 20}, {0, 10}, {-5, 10}, {4, 20}, {100, 20}};
    for (const Row& r : rows) EXPECT_NEAR(c.Evaluate(r.t), r.value, 1e-4) << "t=" << r.t;
    EXPECT_EQ(c.length(), 2);
}

TEST(AnimationCurveTest, NoKeysOneKeyAndConstant) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    // The tangents left out of the braces take their defaults of 0.
    AnimationCurve one({Keyframe{0.3f, 7}});
    EXPECT_EQ(one.Evaluate(-1), 7);
    EXPECT_EQ(one.Evaluate(5), 7);
    EXPECT_EQ(AnimationCurve::Constant(0, 1, 4).Evaluate(0.6f), 4);
}

TEST(AnimationCurveTest, HermiteUsesTheTangents) {
    // Flat ends: smoothstep.
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5);
    // With flat ends from 0 to 1 only the end value's weight is left: 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5);

    // Value 0 to 0 with out-tangent 2 and in-tangent -2 over two seconds: h10*dt*2 + h11*dt*(-2),
    // at s = 0.5 that is (0.125 * 2 * 2) + (-0.125 * 2 * -2) = 1.
    AnimationCurve bump({Keyframe{0, 0, 0, 2}, Keyframe{2, 0, -2, 0}});
    EXPECT_NEAR(bump.Evaluate(1), 1, 1e-5);
    // s = 0.25: h10 = 0.140625, h11 = -0.046875.
    EXPECT_NEAR(bump.Evaluate(0.5f), 0.140625f * 4 + 0.046875f * 4, 1e-5);

    // Three keys: each span uses its own pair.
    AnimationCurve three({Keyframe{0, 0}, Keyframe{1, 1}, Keyframe{2, 0}});
    // Halfway from value 1 to value 0 with flat tangents; using the first pair of keys would not
    // give 0.5 from a falling span.
    EXPECT_NEAR(three.Evaluate(1.5f), 0.5f, 1e-5);
}

TEST(AnimationCurveTest, InfiniteTangentHoldsTheValue) {
    float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({Keyframe{0, 1, 0, inf}, Keyframe{1, 5, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    // At the last key's time Evaluate returns that key's value before it looks at tangents, so the
    // step lands exactly here.
    EXPECT_EQ(step.Evaluate(1), 5);
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrderAndRefusesDuplicates) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    // An earlier time goes in front, so the index is 0 again and the first key moves to 1.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(0.5f, 5), 1);
    EXPECT_EQ(c.AddKey(0.5f, 99), -1);
    ASSERT_EQ(c.length(), 3);
    // The refused key must not have overwritten the value already stored at 0.5.
    EXPECT_EQ(c.keys[1].value, 5);
    AnimationCurve sorted({Keyframe{1, 1}, Keyframe{0, 0}});
    EXPECT_EQ(sorted.keys[0].time, 0);
}

// The least a DocumentContext needs for reading curves: it resolves no objects, loads no assets
// and keeps the latest failure message.
class CurveDocument : public DocumentContext {
public:
    const std::string& DocumentName() const override { return m_name; }
    std::string ObjectPath() const override { return "obj"; }
    void AfterInstantiate(std::function<void()> fn) override { fn(); }
    GameObject* ResolveObject(const std::string&) override { return nullptr; }
    void Fail(const std::string& message) override { error = message; }
    std::shared_ptr<Asset> LoadAsset(const std::string&, AssetKind) override { return nullptr; }
    std::string error;

private:
    std::string m_name = "curve.json";
};

TEST(AnimationCurveTest, ReadFromDocuments) {
    // Rows that fail leave the last three fields at 0, since the loop does not look at them.
    struct Row {
        const char* json;
        bool ok;
        int keys;
        float at, value;  // a probe of the curve read
    } rows[] = {
        {R"([[0, 0], [1, 2]])", true, 2, 0.5f, 1},
        {R"([[0, 0, 0, 0], [1, 1, 0, 0]])", true, 2, 0.25f, 0.15625f},
        {R"("linear")", true, 2, 0.3f, 0.3f},
        {R"("easeInOut")", true, 2, 0.25f, 0.15625f},
        {R"([])", true, 0, 0.5f, 0},
        {R"([[0, 0, 1]])", false, 0, 0, 0},
        {R"([[1, 0], [0, 1]])", false, 0, 0, 0},
        {R"([[0, "a"]])", false, 0, 0, 0},
        {R"({"keys": []})", false, 0, 0, 0},
        {R"("bouncy")", false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // A new context for each row, so an error from an earlier row cannot make a later one look
        // failed.
        CurveDocument doc;
        AnimationCurve c;
        // With exceptions turned off, bad JSON comes back as a discarded value, which the next
        // line catches as a mistake in the row itself.
        nlohmann::json j = nlohmann::json::parse(r.json, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.json;
        EXPECT_EQ(FieldCodec<AnimationCurve>::Read(j, c, doc), r.ok) << r.json;
        // An error message must be present exactly when the read fails.
        EXPECT_EQ(doc.error.empty(), r.ok) << r.json << ": " << doc.error;
        if (!r.ok) continue;
        EXPECT_EQ(c.length(), r.keys) << r.json;
        EXPECT_NEAR(c.Evaluate(r.at), r.value, 1e-4) << r.json;
    }
}

TEST(AnimationCurveTest, WrittenCurvesReadBackTheSame) {
    AnimationCurve c({Keyframe{0, 1, 0.5f, -0.5f}, Keyframe{2, 3, 1, 1}});
    CurveDocument doc;
    AnimationCurve back;
    ASSERT_TRUE(FieldCodec<AnimationCurve>::Read(FieldCodec<AnimationCurve>::Write(c), back, doc));
    ASSERT_EQ(back.length(), 2);
    EXPECT_EQ(back.keys[0].outTangent, -0.5f);
    // Exact equality is fair here: a float survives the trip through JSON's double unchanged, so
    // both curves compute from identical keys.
    EXPECT_EQ(back.Evaluate(1.3f), c.Evaluate(1.3f));
}

}  // namespace
