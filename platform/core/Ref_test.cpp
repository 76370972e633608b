#include "platform/core/Ref.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "testing/EngineFixture.h"

namespace {
class Speaker : public Component {};

// Makes objects until one of them (or its transform) takes the given table slot: freed slots are
// handed out again.
Object* CreateInSlot(uint32_t slot) {
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::Create("filler");
        if (go->Slot() == slot) return go;
        if (go->transform()->Slot() == slot) return go->transform();
    }
    return nullptr;
}
}  // namespace

using RefTest = EngineFixture;

TEST_F(RefTest, EmptyHandlesReadAsNull) {
    Ref<GameObject> none;
    Ref<GameObject> null = nullptr;
    EXPECT_FALSE(none);
    EXPECT_EQ(null.Get(), nullptr);
    EXPECT_TRUE(none == null);
    EXPECT_TRUE(none == nullptr);
}

TEST_F(RefTest, ReadsEmptyOnceTheTargetIsDestroyed) {
    GameObject* go = GameObject::Create("a");
    Speaker* s = go->AddComponent<Speaker>();
    Ref<GameObject> object = go;
    Ref<Speaker> speaker = s;
    Ref<Component> asComponent = speaker;
    EXPECT_EQ(object.Get(), go);
    EXPECT_EQ(asComponent.Get(), s);
    EXPECT_TRUE(speaker == s);
    EXPECT_EQ(MakeRef(s)->gameObject(), go);

    Object::Destroy(go);
    EXPECT_TRUE(object) << "a deferred destroy leaves it readable for the rest of the frame";
    StepFrames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(speaker);
    EXPECT_FALSE(asComponent);

    // Until the end of the frame a destroyed object's memory is still there; a handle made from it
    // is empty all the same.
    GameObject* gone = GameObject::Create("gone");
    Object::DestroyImmediate(gone);
    EXPECT_FALSE(Ref<GameObject>(gone));
}

TEST_F(RefTest, ReusedSlotDoesNotRevive) {
    GameObject* a = GameObject::Create("a");
    uint32_t slot = a->Slot();
    Ref<GameObject> old = a;
    Object::DestroyImmediate(a);

    Object* b = CreateInSlot(slot);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(old);
    Ref<Object> fresh = b;
    EXPECT_EQ(fresh.Get(), b);
    EXPECT_NE(old.Get(), fresh.Get());

    old.Reset();
    EXPECT_EQ(old.Id(), 0u);
}

TEST_F(RefTest, HandlesOutliveTheirEngine) {
    GameObject* go = GameObject::Create("a");
    Ref<GameObject> ref = go;
    uint32_t slot = go->Slot();
    engine.reset();
    EXPECT_FALSE(ref);

    // A new engine hands out the same slots, but ids are unique for the whole run.
    RuntimeOptions opts;
    opts.clock = std::make_unique<ManualClock>();
    engine = StartEngine(std::move(opts));
    ASSERT_NE(CreateInSlot(slot), nullptr);
    EXPECT_FALSE(ref);
}
