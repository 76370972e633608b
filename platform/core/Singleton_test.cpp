/*
 * Tests that the first service to wake becomes the instance and outlives scene loads, while later
 * copies remove themselves with their whole object. A small service class counts its OnAwake calls
 * in an engine service, and a function-built scene brings a new copy of it on each load. Ref
 * handles and the Marker components beside the services show which objects are left.
 */
#include "platform/core/Singleton.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/SceneManager.h"
#include "testing/EngineFixture.h"

namespace {

// Kept by the engine and not in the component, so the count covers all MusicService instances and
// outlives each of them.
struct AwakeCount : EngineService {
    int count = 0;
};

// Counts in OnAwake and not in Awake, because the base class calls OnAwake just for the component
// that becomes the instance.
class MusicService : public Singleton<MusicService> {
public:
    int awakes() const { return Engine::Current().Service<AwakeCount>().count; }

protected:
    void OnAwake() override { ++Engine::Current().Service<AwakeCount>().count; }
};

class Marker : public Component {};

// Scenes built by functions, by name.
class FunctionSceneSource : public SceneSource {
public:
    std::map<std::string, std::function<void(Scene&)>> scenes;
    bool Has(const std::string& name) const override { return scenes.count(name) > 0; }
    bool Build(const std::string& name, Scene& scene, std::string&) override {
        scenes.at(name)(scene);
        return true;
    }
};

}  // namespace

// Registers a source with an empty level and one that holds a service, so a test can load scenes
// with and without a copy.
class SingletonTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        source = std::make_shared<FunctionSceneSource>();
        source->scenes["Empty"] = [](Scene&) {};
        // A level that brings its own copy of the service, as every scene of the app does.
        source->scenes["WithService"] = [](Scene& scene) {
            GameObject* go = GameObject::Create("Music", &scene);
            go->AddComponent<MusicService>();
            // Sits on the service's object so that a count of Markers shows whether the whole
            // object went, and not just the service.
            go->AddComponent<Marker>();
            GameObject::Create("Level", &scene);
        };
        SceneManager::AddSceneSource(source);
    }
    std::shared_ptr<FunctionSceneSource> source;
};

TEST_F(SingletonTest, FirstInstanceWinsAndMovesToThePersistentScene) {
    EXPECT_EQ(MusicService::Instance(), nullptr);
    GameObject* root = GameObject::Create("Services");
    GameObject* holder = GameObject::Create("Music");
    // Parented before the service is added, because adding it to an active object wakes it at once
    // and moves the root it has at that moment.
    holder->transform()->SetParent(root->transform());
    MusicService* first = holder->AddComponent<MusicService>();

    EXPECT_EQ(MusicService::Instance(), first);
    EXPECT_EQ(first->awakes(), 1);
    // The whole root goes, so the service keeps its parent.
    EXPECT_EQ(root->scene(), engine->Scenes().persistent);
    EXPECT_EQ(holder->transform()->parent(), root->transform());
}

TEST_F(SingletonTest, SecondInstanceDestroysItsWholeObjectAtOnce) {
    MusicService* first = GameObject::Create("Music")->AddComponent<MusicService>();
    GameObject* second = GameObject::Create("Music2");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(second->transform());
    second->AddComponent<Marker>();
    Ref<GameObject> secondRef = second, childRef = child;

    // The copy wakes inside AddComponent and destroys its object there, so the references are
    // already false on the next line, with no frame stepped.
    MusicService* copy = second->AddComponent<MusicService>();
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(copy->IsAlive());
    EXPECT_EQ(MusicService::Instance(), first);
    EXPECT_EQ(first->awakes(), 1) << "OnAwake does not run for the copy";
    StepFrames(2);
    EXPECT_EQ(MusicService::Instance(), first);
}

TEST_F(SingletonTest, SurvivesSingleLoadsThatBringAnotherCopy) {
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("WithService", LoadSceneMode::Single));
    MusicService* first = MusicService::Instance();
    ASSERT_NE(first, nullptr);
    Ref<MusicService> firstRef = first;
    EXPECT_EQ(first->gameObject()->scene(), engine->Scenes().persistent);
    StepFrames(1);

    // Loaded at once, and at the end of a frame as the app does.
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("WithService", LoadSceneMode::Single));
    SceneManager::LoadScene("WithService");
    // The queued load runs at the end of the first frame; the second lets the engine run on with
    // the copy gone.
    StepFrames(2);
    SceneManager::LoadScene("Empty");
    StepFrames(1);

    EXPECT_TRUE(firstRef);
    EXPECT_EQ(MusicService::Instance(), first);
    EXPECT_EQ(first->awakes(), 1);
    EXPECT_EQ(FindObjectsOfType<MusicService>().size(), 1u);
    // The remaining Marker is the one that moved to the persistent scene with the first service.
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u) << "the copy's object went with it";
}

TEST_F(SingletonTest, InstanceReadsNullOnceDestroyedAndANewOneCanTakeOver) {
    MusicService* first = GameObject::Create("Music")->AddComponent<MusicService>();
    // Destroy waits for the end of the frame, unlike DestroyImmediate below, so the instance can
    // still be read until then.
    Object::Destroy(first->gameObject());
    EXPECT_EQ(MusicService::Instance(), first) << "alive until the end of the frame";
    StepFrames(1);
    EXPECT_EQ(MusicService::Instance(), nullptr);

    MusicService* next = GameObject::Create("Music")->AddComponent<MusicService>();
    EXPECT_EQ(MusicService::Instance(), next);
    // 2 and not 1, since the count belongs to the engine: one OnAwake for the first service and
    // one for its successor.
    EXPECT_EQ(next->awakes(), 2);
    // Destroying just the component is enough to clear the instance; its object need not go.
    Object::DestroyImmediate(next);
    EXPECT_EQ(MusicService::Instance(), nullptr);
}

TEST_F(SingletonTest, InactiveCopyWakesAndGoesWhenActivated) {
    MusicService* first = GameObject::Create("Music")->AddComponent<MusicService>();
    GameObject* sleeping = GameObject::Create("Sleeping");
    sleeping->SetActive(false);
    // On an inactive object the service does not wake yet, so it neither becomes the instance nor
    // removes itself, and the object outlasts the frame.
    sleeping->AddComponent<MusicService>();
    Ref<GameObject> ref = sleeping;
    StepFrames(1);
    EXPECT_TRUE(ref);
    // Awake runs inside this call and destroys the object, so the raw pointer must not be used
    // after it.
    sleeping->SetActive(true);
    EXPECT_FALSE(ref);
    EXPECT_EQ(MusicService::Instance(), first);
}
