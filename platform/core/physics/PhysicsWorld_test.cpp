#include "platform/core/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/physics/BoxCollider.h"
#include "platform/core/physics/SphereCollider.h"
#include "testing/EngineFixture.h"

namespace {

// Records every trigger notification its object receives, as "<own name> <- <other name>".
struct TriggerLog : EngineService {
    std::vector<std::string> entries;
};

class TriggerRecorder : public Component {
public:
    void OnTriggerEnter(Collider* other) override {
        Engine::Current().Service<TriggerLog>().entries.push_back(gameObject()->name + " <- " +
                                                                  other->gameObject()->name);
    }
};

// Destroys whatever enters it, as a collecting trigger would.
class Eater : public Component {
public:
    void OnTriggerEnter(Collider* other) override { Object::DestroyImmediate(other->gameObject()); }
};

}  // namespace

class TriggerTest : public EngineFixture {
protected:
    template <class C>
    C* Make(const std::string& name, Vector3 position, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(position);
        go->AddComponent<TriggerRecorder>();
        auto* c = go->AddComponent<C>();
        c->isTrigger = trigger;
        return c;
    }
    // The entries since the last call, sorted: which side hears first is not promised.
    std::vector<std::string> TakeLog() {
        auto& log = engine->Service<TriggerLog>().entries;
        std::vector<std::string> out = log;
        log.clear();
        std::sort(out.begin(), out.end());
        return out;
    }
    using Log = std::vector<std::string>;
};

TEST_F(TriggerTest, EnterFiresOncePerEntryOnBothObjects) {
    Make<BoxCollider>("marker", {0, 0, 0}, true);
    auto* mover = Make<SphereCollider>("arrow", {5, 0, 0}, false);

    StepFrames(2);
    EXPECT_EQ(TakeLog(), Log{});

    mover->transform()->set_position({0.8f, 0, 0});  // sphere reaches x = 0.3, inside the box
    StepFrames(1);
    EXPECT_EQ(TakeLog(), (Log{"arrow <- marker", "marker <- arrow"}));

    // Staying inside, even moving about, is not a new entry.
    mover->transform()->set_position({0.5f, 0.2f, 0});
    StepFrames(5);
    EXPECT_EQ(TakeLog(), Log{});

    mover->transform()->set_position({5, 0, 0});
    StepFrames(1);
    EXPECT_EQ(TakeLog(), Log{});
    mover->transform()->set_position({0, 0, 0});
    StepFrames(1);
    EXPECT_EQ(TakeLog(), (Log{"arrow <- marker", "marker <- arrow"}));
}

TEST_F(TriggerTest, EveryComponentOfTheObjectHearsIt) {
    auto* marker = Make<BoxCollider>("marker", {0, 0, 0}, true);
    marker->gameObject()->AddComponent<TriggerRecorder>();
    Make<BoxCollider>("line", {0.5f, 0, 0}, false);
    StepFrames(1);
    EXPECT_EQ(TakeLog(), (Log{"line <- marker", "marker <- line", "marker <- line"}));
}

TEST_F(TriggerTest, OnlyPairsWithATriggerAndOnLiveCollidersCount) {
    Make<BoxCollider>("solidA", {0, 0, 0}, false);
    Make<BoxCollider>("solidB", {0.5f, 0, 0}, false);
    StepFrames(1);
    EXPECT_EQ(TakeLog(), Log{});  // two solid colliders never notify

    auto* zone = Make<BoxCollider>("zone", {20, 0, 0}, true);
    zone->set_enabled(false);
    auto* visitor = Make<BoxCollider>("visitor", {20.5f, 0, 0}, false);
    StepFrames(1);
    EXPECT_EQ(TakeLog(), Log{});

    // Switching a collider on while overlapping is an entry; off and on again is another.
    zone->set_enabled(true);
    StepFrames(1);
    EXPECT_EQ(TakeLog(), (Log{"visitor <- zone", "zone <- visitor"}));
    visitor->gameObject()->SetActive(false);
    StepFrames(1);
    visitor->gameObject()->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(TakeLog(), (Log{"visitor <- zone", "zone <- visitor"}));
}

TEST_F(TriggerTest, SpheresUseTheirRoundShapeNotTheirBox) {
    // Boxes overlap at the corner, but the ball does not reach the cube's corner.
    Make<SphereCollider>("ball", {0, 0, 0}, true);
    auto* cube = Make<BoxCollider>("cube", {0.9f, 0.9f, 0}, false);
    StepFrames(1);
    EXPECT_EQ(TakeLog(), Log{});
    cube->transform()->set_position({0.9f, 0, 0});
    StepFrames(1);
    EXPECT_EQ(TakeLog(), (Log{"ball <- cube", "cube <- ball"}));
}

TEST_F(TriggerTest, AHandlerMayDestroyTheOtherObject) {
    GameObject* mouth = GameObject::Create("mouth");
    mouth->AddComponent<Eater>();
    mouth->AddComponent<BoxCollider>()->isTrigger = true;
    Make<BoxCollider>("food", {0.2f, 0, 0}, false);
    Make<BoxCollider>("more food", {-0.2f, 0, 0}, false);
    StepFrames(1);
    EXPECT_EQ(GameObject::Find("food"), nullptr);
    EXPECT_EQ(GameObject::Find("more food"), nullptr);
    StepFrames(2);
    EXPECT_EQ(TakeLog(), Log{});  // the eaten never got to hear about it
}
