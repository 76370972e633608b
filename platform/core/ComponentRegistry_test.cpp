// The component registry and the field codecs, read through a small document context of our own.
#include "platform/core/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/EngineFixture.h"

namespace {

// Read from JSON by number: 2 gives Orbit, while the string "Spin" is refused with "expected an
// integer".
enum class Mode { Idle = 0, Spin = 1, Orbit = 2 };

// Has a member for each kind of value the tests read, so a codec can be checked by reading one
// setting and looking at one member. The member defaults differ from most of the values read,
// which makes a read that did nothing show up.
class CodecProbe : public Component {
    GLOBE_COMPONENT(CodecProbe)
public:
    bool flag = false;
    int count = 0;
    uint8_t small = 0;
    float speed = 0;
    std::string label;
    Vector2 size;
    Vector3 offset;
    Color tint;
    Quaternion turn;
    std::vector<int> steps;
    std::vector<Vector2> points;
    Mode mode = Mode::Idle;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    std::shared_ptr<TextAsset> text;

    float Volume() const { return m_volume; }
    // The clamp is visible from outside: reading -3 into "volume" must give 0, which shows that
    // the setting went through this setter and was not stored directly.
    void SetVolume(float v) { m_volume = v < 0 ? 0 : v; }

private:
    float m_volume = 1;
};

// What a scene document loader would offer a codec: a name for messages, references resolved once
// everything exists, and a few assets.
class TestDocument : public DocumentContext {
public:
    const std::string& DocumentName() const override { return m_name; }
    std::string ObjectPath() const override { return "Canvas/Probe"; }
    // Holds the callback back until FinishInstantiate, so a test decides when the document counts
    // as complete and can look at a reference before and after that moment.
    void AfterInstantiate(std::function<void()> fn) override { m_after.push_back(std::move(fn)); }
    GameObject* ResolveObject(const std::string& path) override { return GameObject::Find(path); }
    void Fail(const std::string& message) override { failures.push_back(message); }
    std::shared_ptr<Asset> LoadAsset(const std::string& name, AssetKind kind) override {
        // One text asset exists. A different name or kind gives null, which the codec turns into
        // "no text asset named 'text/missing'".
        if (kind != AssetKind::Text || name != "text/hello") return nullptr;
        auto t = std::make_shared<TextAsset>();
        t->name = name;
        t->text = "hello";
        return t;
    }
    void FinishInstantiate() {
        // The list is moved out before it is walked, so a callback that queues another one does
        // not change the vector under the loop.
        auto after = std::move(m_after);
        for (auto& fn : after) fn();
    }
    std::vector<std::string> failures;

private:
    std::string m_name = "Menu.json";
    std::vector<std::function<void()>> m_after;
};

}  // namespace

// Defines the function GlobeRegister_CodecProbe, which SetUp calls; until then the registry does
// not know the type. Settings given with Field can be both read and written through the member
// pointer.
GLOBE_REGISTER(CodecProbe, [](auto& t) {
    t.Field("flag", &CodecProbe::flag)
        .Field("count", &CodecProbe::count)
        .Field("small", &CodecProbe::small)
        .Field("speed", &CodecProbe::speed)
        .Field("label", &CodecProbe::label)
        .Field("size", &CodecProbe::size)
        .Field("offset", &CodecProbe::offset)
        .Field("tint", &CodecProbe::tint)
        .Field("turn", &CodecProbe::turn)
        .Field("steps", &CodecProbe::steps)
        .Field("points", &CodecProbe::points)
        .Field("mode", &CodecProbe::mode)
        .Field("target", &CodecProbe::target)
        .Field("anchor", &CodecProbe::anchor)
        .Field("text", &CodecProbe::text);
    // Inside this generic lambda the type of t depends on a template parameter, so the call needs
    // the template keyword. The value type is spelled out because it cannot be deduced from
    // lambdas that still have to become std::function objects.
    t.template Property<float>(
        "volume", [](const CodecProbe& p) { return p.Volume(); },
        [](CodecProbe& p, const float& v) { p.SetVolume(v); });
    // Given no write function, so the setting's write stays empty, which the last test checks. It
    // stores into count rather than a member of its own: 21 is read as 42.
    t.Custom("double", [](CodecProbe& p, const nlohmann::json& j, DocumentContext& ctx) {
        if (!j.is_number_integer()) {
            ctx.Fail("double wants an integer");
            return false;
        }
        p.count = 2 * j.get<int>();
        return true;
    });
});

class ComponentRegistryTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Runs again for each test; the registry then replaces the entry of the same name, so
        // repeating it does no harm.
        GlobeRegister_CodecProbe();
        info = ComponentRegistry::Get().Find("CodecProbe");
        ASSERT_NE(info, nullptr);
        Component* added = info->add(*GameObject::Create("Probe"));
        // Adding goes through the registry's type-erased function, which returns a plain
        // Component; the cast proves that it made the registered type. A fatal failure in SetUp
        // makes GoogleTest skip the test body, so the tests may use info and probe without
        // checking them.
        probe = dynamic_cast<CodecProbe*>(added);
        ASSERT_NE(probe, nullptr);
    }

    // Reads one setting from JSON text; failures land in doc.failures.
    bool Read(const std::string& field, const std::string& jsonText) {
        const FieldInfo* f = info->FindField(field);
        EXPECT_NE(f, nullptr) << field;
        // The EXPECT above records a failure but carries on, and an ASSERT cannot be used in a
        // function that returns a value, so the null pointer is stopped here.
        if (!f) return false;
        // With exceptions switched off, malformed text gives a discarded value, which the next
        // check reports along with the text itself.
        auto j = nlohmann::json::parse(jsonText, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << jsonText;
        return f->read(*probe, j, doc);
    }

    // Both pointers are borrowed: the entry belongs to the registry and the component to its
    // GameObject.
    const ComponentTypeInfo* info = nullptr;
    CodecProbe* probe = nullptr;
    TestDocument doc;
};

// Looks the type up from both ends, by its name and by the component that was added, and checks
// that an unknown type or setting gives null rather than an error.
TEST_F(ComponentRegistryTest, TypesAreFoundByName) {
    EXPECT_STREQ(probe->TypeName(), "CodecProbe");
    EXPECT_EQ(probe->gameObject()->GetComponent<CodecProbe>(), probe);
    EXPECT_EQ(ComponentRegistry::Get().Find("NoSuchComponent"), nullptr);
    auto names = ComponentRegistry::Get().Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "CodecProbe"), names.end());
    EXPECT_EQ(info->FindField("nope"), nullptr);
}

// The rows share one probe that is not reset between them, so their order matters: "steps" is read
// as [3, 1, 2] and then as [], which passes only if the codec replaces the old list instead of
// adding to it. "text" goes from an asset to null in the same way.
TEST_F(ComponentRegistryTest, EachCodecReadsItsValues) {
    struct Case {
        const char* field;
        const char* json;
        std::function<bool(const CodecProbe&)> check;
    } cases[] = {
        {"flag", "true", [](auto& p) { return p.flag; }},
        {"count", "-42", [](auto& p) { return p.count == -42; }},
        {"count", "7.0", [](auto& p) { return p.count == 7; }},
        {"small", "255", [](auto& p) { return p.small == 255; }},
        {"speed", "2.5", [](auto& p) { return p.speed == 2.5f; }},
        {"speed", "3", [](auto& p) { return p.speed == 3.0f; }},
        {"label", "\"Earth\"", [](auto& p) { return p.label == "Earth"; }},
        {"size", "[320, 120]",
         [](auto& p) {
             return p.size == Vector2{320, 120};
         }},
        {"offset", "[1, 2, 3]",
         [](auto& p) {
             return p.offset == Vector3{1, 2, 3};
         }},
        {"offset", "[4, 5]",
         [](auto& p) {
             // Two numbers are enough for a Vector3. The row before left z at 3, so this also
             // shows that the missing part is set to 0 and not left alone.
             return p.offset == Vector3{4, 5, 0};
         }},
        {"tint", "\"#FF8000\"", [](auto& p) { return p.tint == Color::FromBytes(255, 128, 0); }},
        {"tint", "\"#00ff0080\"", [](auto& p) { return p.tint == Color::FromBytes(0, 255, 0, 128); }},
        {"tint", "[0.5, 0.25, 1]",
         [](auto& p) {
             // Three numbers leave alpha at 1; the next row gives all four.
             return p.tint == Color{0.5f, 0.25f, 1, 1};
         }},
        {"tint", "[0, 0, 0, 0.5]",
         [](auto& p) {
             return p.tint == Color{0, 0, 0, 0.5f};
         }},
        {"turn", "[0, 90, 0]",
         [](auto& p) { return Quaternion::Angle(p.turn, Quaternion::Euler(0, 90, 0)) < 0.01f; }},
        {"steps", "[3, 1, 2]",
         [](auto& p) {
             return p.steps == std::vector<int>{3, 1, 2};
         }},
        {"steps", "[]", [](auto& p) { return p.steps.empty(); }},
        {"points", "[[0, 1], [2, 3]]",
         [](auto& p) {
             return p.points == std::vector<Vector2>{{0, 1}, {2, 3}};
         }},
        {"mode", "2", [](auto& p) { return p.mode == Mode::Orbit; }},
        {"text", "\"text/hello\"", [](auto& p) { return p.text && p.text->text == "hello"; }},
        {"text", "null", [](auto& p) { return p.text == nullptr; }},
        {"volume", "0.25", [](auto& p) { return p.Volume() == 0.25f; }},
        {"volume", "-3", [](auto& p) { return p.Volume() == 0.0f; }},
        {"double", "21", [](auto& p) { return p.count == 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        EXPECT_TRUE(Read(c.field, c.json));
        EXPECT_TRUE(c.check(*probe));
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(doc.failures.empty()) << doc.failures.front();
}

// A refused value must return false and leave exactly one message. That holds inside lists too:
// [1, "two"] reports the bad element and adds no second message about the list around it.
TEST_F(ComponentRegistryTest, BadValuesSayWhatWasExpected) {
    struct Case {
        const char* field;
        const char* json;
        const char* message;
    } cases[] = {
        {"flag", "1", "expected true or false, got 1"},
        {"count", "\"3\"", "expected an integer from -2147483648 to 2147483647, got \"3\""},
        {"count", "2.5", "expected an integer from -2147483648 to 2147483647, got 2.5"},
        {"count", "1e20", "expected an integer"},
        {"small", "256", "expected an integer from 0 to 255, got 256"},
        {"small", "-1", "expected an integer from 0 to 255, got -1"},
        {"speed", "\"fast\"", "expected a number, got \"fast\""},
        {"speed", "1e300", "expected a number, got 1e+300"},
        {"label", "7", "expected a string, got 7"},
        {"size", "[1]", "expected [x, y], got [1]"},
        {"size", "[1, \"2\"]", "expected [x, y], got [1,\"2\"]"},
        {"offset", "{\"x\": 1}", "expected [x, y, z]"},
        {"tint", "\"#GG0000\"", "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#GG0000\""},
        {"tint", "\"red\"", "expected a colour \"#RRGGBB\""},
        {"tint", "[1, 0]", "expected a colour [r, g, b, a], got [1,0]"},
        {"turn", "[0, 90]", "expected Euler angles [x, y, z], got [0,90]"},
        {"steps", "3", "expected a list, got 3"},
        {"steps", "[1, \"two\"]", "expected an integer from -2147483648 to 2147483647, got \"two\""},
        {"mode", "\"Spin\"", "expected an integer, got \"Spin\""},
        {"mode", "1.5", "expected an integer, got 1.5"},
        {"target", "\"Canvas\"", "expected a reference { \"ref\": \"path\" }, got \"Canvas\""},
        {"text", "\"text/missing\"", "no text asset named 'text/missing'"},
        {"text", "5", "expected an asset name, got 5"},
        {"volume", "true", "expected a number, got true"},
        {"double", "\"x\"", "double wants an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        // Cleared for every row, so that the count of one below belongs to this row alone.
        doc.failures.clear();
        EXPECT_FALSE(Read(c.field, c.json));
        ASSERT_EQ(doc.failures.size(), 1u);
        // A substring is enough, which lets some rows leave out the "got ..." part of the message.
        EXPECT_NE(doc.failures[0].find(c.message), std::string::npos) << doc.failures[0];
    }
}

// The value is 202 characters long with its quotes, so a message under 140 is possible only if the
// value was cut, and the dots must show that it was.
TEST_F(ComponentRegistryTest, LongBadValuesAreShortenedInMessages) {
    std::string longText = "\"" + std::string(200, 'x') + "\"";
    EXPECT_FALSE(Read("count", longText));
    ASSERT_EQ(doc.failures.size(), 1u);
    EXPECT_LT(doc.failures[0].size(), 140u);
    EXPECT_NE(doc.failures[0].find("..."), std::string::npos);
}

// Reading a reference succeeds before its target exists, because the lookup is queued in the
// document. The test creates the objects between the read and FinishInstantiate to tell the two
// steps apart.
TEST_F(ComponentRegistryTest, ReferencesResolveOnceTheDocumentExists) {
    EXPECT_TRUE(Read("target", R"({ "ref": "Canvas/Button" })"));
    EXPECT_TRUE(Read("anchor", R"({ "ref": "Canvas" })"));
    // The targets appear after the settings are read, as later objects of a document do.
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* button = GameObject::Create("Button");
    button->transform()->SetParent(canvas->transform());
    EXPECT_FALSE(probe->target);
    doc.FinishInstantiate();
    EXPECT_TRUE(doc.failures.empty());
    EXPECT_EQ(probe->target.Get(), button);
    EXPECT_EQ(probe->anchor.Get(), canvas->transform());

    // Null clears the reference during the read itself; no FinishInstantiate is needed before the
    // next check.
    EXPECT_TRUE(Read("target", "null"));
    EXPECT_FALSE(probe->target);

    // The read still returns true for a path that leads nowhere. The error appears when the queued
    // lookup runs, one message for each setting, so a loader has to watch for failures after
    // instantiation as well.
    EXPECT_TRUE(Read("target", R"({ "ref": "Canvas/Missing" })"));
    EXPECT_TRUE(Read("anchor", R"({ "ref": "Canvas/Missing" })"));
    doc.FinishInstantiate();
    ASSERT_EQ(doc.failures.size(), 2u);
    EXPECT_EQ(doc.failures[0], "reference 'Canvas/Missing' does not resolve");
}

// Each value is read, written, read back from what was written and written once more. The
// fractions used are exact in binary; a value such as 0.1 would change when stored as a float and
// fail the equality check.
TEST_F(ComponentRegistryTest, WrittenSettingsReadBackTheSame) {
    const char* settings[][2] = {
        {"flag", "true"},
        {"count", "-9"},
        {"small", "200"},
        {"speed", "0.5"},
        {"label", "\"Moon\""},
        {"size", "[3.0,4.0]"},
        {"offset", "[1.0,2.0,3.0]"},
        {"tint", "[1.0,0.5,0.25,1.0]"},
        {"turn", "[10.0,20.0,30.0]"},
        {"steps", "[1,2]"},
        {"mode", "1"},
        {"volume", "0.75"},
    };
    for (auto& [field, json] : settings) {
        SCOPED_TRACE(field);
        ASSERT_TRUE(Read(field, json));
        const FieldInfo* f = info->FindField(field);
        // Checked first because calling an empty std::function throws.
        ASSERT_TRUE(f->write);
        nlohmann::json written = f->write(*probe);
        nlohmann::json expected = nlohmann::json::parse(json);
        ASSERT_TRUE(f->read(*probe, written, doc));
        nlohmann::json again = f->write(*probe);
        // field is a C string, so it is wrapped to compare the characters and not the pointers.
        if (std::string(field) == "turn") {
            // Angles go through a quaternion, so they come back within float error.
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(written[i].get<float>(), expected[i].get<float>(), 0.01f);
                EXPECT_NEAR(again[i].get<float>(), expected[i].get<float>(), 0.01f);
            }
        } else {
            EXPECT_EQ(written, expected);
            EXPECT_EQ(again, written);
        }
    }
    // A reference is written as the path from the root object down, here "Target/Child", the same
    // form that reading accepts.
    GameObject* target = GameObject::Create("Target");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(target->transform());
    probe->target = child;
    EXPECT_EQ(info->FindField("target")->write(*probe), nlohmann::json::parse(R"({"ref": "Target/Child"})"));
    EXPECT_FALSE(info->FindField("double")->write);
}
