/*
 * Checks trimmed comparison on plain strings, and the null tests and SetObjectActive on real
 * engine objects, which need the engine fixture.
 */
#include "app/Utility.h"

#include <gtest/gtest.h>

#include "testing/EngineFixture.h"

TEST(UtilityTrimEquals, TrimsBlanksAndIgnoresCase) {
    // Only the ends are trimmed, so "a b" differs from "ab", while a text of blanks equals the
    // empty one.
    struct Row {
        const char* a;
        const char* b;
        bool equal;
    } rows[] = {
        {" Abc ", "aBC", true},
        {"abc", "abd", false},
        {"a b", "ab", false},
        {"\t\r\nweather\n", "WEATHER", true},
        {"\xE3\x80\x80欧洲\xC2\xA0", "欧洲", true},  // ideographic and no-break spaces
        {"", "   ", true},
        {"abc", "abcd", false},
        {"ÄBC", "äbc", false},  // ordinal: only ASCII letters fold
    };
    for (const Row& r : rows)
        EXPECT_EQ(Utility::TrimEquals(r.a, r.b), r.equal) << "'" << r.a << "' vs '" << r.b << "'";
}

class UtilityTest : public EngineFixture {};

TEST_F(UtilityTest, SetObjectActiveIgnoresMissingAndDestroyedObjects) {
    GameObject* go = GameObject::Create("Panel");
    Ref<GameObject> ref(go);
    Utility::SetObjectActive(ref, false);
    EXPECT_FALSE(go->activeSelf());
    Utility::SetObjectActive(go, true);
    EXPECT_TRUE(go->activeSelf());

    // `ref` still names the destroyed object here, so this call and the null pointer below both
    // have to return before SetActive.
    Object::DestroyImmediate(go);
    EXPECT_NO_FATAL_FAILURE(Utility::SetObjectActive(ref, true));
    EXPECT_NO_FATAL_FAILURE(Utility::SetObjectActive(static_cast<GameObject*>(nullptr), true));
}

TEST_F(UtilityTest, DestroyedEngineObjectsCountAsNull) {
    GameObject* go = GameObject::Create("Model");
    Ref<GameObject> ref(go);
    int plain = 1;
    EXPECT_TRUE(Utility::IsNotNull(go));
    EXPECT_TRUE(Utility::IsNotNull(ref));
    EXPECT_TRUE(Utility::IsNotNull(&plain));
    EXPECT_TRUE(Utility::IsNull(static_cast<int*>(nullptr)));

    // Destroy takes effect as the frame is stepped, unlike DestroyImmediate. Afterwards only the
    // Ref is asked, because `go` may point to freed memory.
    Object::Destroy(go);
    StepFrames(1);
    EXPECT_TRUE(Utility::IsNull(ref));
    EXPECT_FALSE(Utility::IsNotNull(ref));
    EXPECT_TRUE(Utility::IsNull(Ref<GameObject>()));

    // Within the frame a destroyed object's memory is still there, so a raw pointer can be asked.
    GameObject* other = GameObject::Create("Other");
    // No frame is stepped before the check, so IsNull can still call IsAlive through the raw
    // pointer.
    Object::DestroyImmediate(other);
    EXPECT_TRUE(Utility::IsNull(other));
}
