/*
 * Tests loading, unloading and lookup of scenes against a real engine, with scenes built by small
 * functions instead of documents. The fixture registers a source holding three simple scenes and
 * one that fails halfway. Tests load at once through LoadSceneImmediate, or queue a request and
 * call StepFrames to let the end of a frame carry it out. Ref handles show whether an object was
 * destroyed, since they read false once it has gone.
 */
#include "platform/core/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Task.h"
#include "testing/EngineFixture.h"

namespace {

// Counts its own Awake calls, so a test can tell whether and how often the object woke.
class Marker : public Component {
public:
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// Scenes built by functions, by name; a build can fail.
class FunctionSceneSource : public SceneSource {
public:
    std::map<std::string, std::function<bool(Scene&, std::string&)>> scenes;
    std::vector<std::string> built;

    bool Has(const std::string& name) const override { return scenes.count(name) > 0; }
    bool Build(const std::string& name, Scene& scene, std::string& error) override {
        // Noted before the function runs, so failed builds are listed too and an empty list proves
        // that no build was begun.
        built.push_back(name);
        return scenes.at(name)(scene, error);
    }
    // A scene of one root with a child, each with a Marker.
    void AddSimple(const std::string& name) {
        // The name is captured by value because the function runs long after AddSimple has
        // returned.
        scenes[name] = [name](Scene& scene, std::string&) {
            GameObject* root = GameObject::Create(name + "Root", &scene);
            root->AddComponent<Marker>();
            // Created without a scene on purpose: it lands in the active scene, which during a
            // build is the one being built, and then moves under the root.
            GameObject* child = GameObject::Create("Child");
            child->transform()->SetParent(root->transform());
            child->AddComponent<Marker>();
            return true;
        };
    }
};

// Names in load order, without the persistent scene, so one comparison checks both which scenes
// are loaded and their order.
std::vector<std::string> LoadedNames() {
    std::vector<std::string> out;
    for (Scene* s : SceneManager::GetLoadedScenes()) out.push_back(s->name());
    return out;
}

}  // namespace

// Gives each test a source with the scenes Start, Globe, Overlay and Broken. The test keeps a
// pointer to the registered source, so it can add scenes later or read which ones were built.
class SceneManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        source = std::make_shared<FunctionSceneSource>();
        source->AddSimple("Start");
        source->AddSimple("Globe");
        source->AddSimple("Overlay");
        // Leaves one object behind before it fails, so tests can check that a failed load cleans
        // up what was already made.
        source->scenes["Broken"] = [](Scene& scene, std::string& error) {
            GameObject::Create("HalfMade", &scene)->AddComponent<Marker>();
            error = "Broken.json: object 2 has no name";
            return false;
        };
        SceneManager::AddSceneSource(source);
    }
    std::shared_ptr<FunctionSceneSource> source;
};

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsPersistentObjects) {
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Start"}));

    GameObject* keeper = GameObject::Create("Keeper");
    Object::DontDestroyOnLoad(keeper);
    // A Ref and not a raw pointer, because it is asked again after the next load has destroyed the
    // object.
    Ref<GameObject> startRoot = GameObject::Find("StartRoot");
    ASSERT_TRUE(startRoot);
    // Objects made after the load land in the active scene.
    GameObject* loose = GameObject::Create("Loose");
    EXPECT_EQ(loose->scene()->name(), "Start");
    Ref<GameObject> looseRef = loose;

    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Globe", LoadSceneMode::Single));
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Globe"}));
    // Both the scene's own root and the object added to it later go with the scene; the keeper had
    // left it for the persistent one.
    EXPECT_FALSE(startRoot);
    EXPECT_FALSE(looseRef);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(keeper->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveScene) {
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single));
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Overlay", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Start", "Overlay"}));
    EXPECT_EQ(GameObject::Find("OverlayRoot")->scene()->name(), "Overlay");
    // The active scene decides where new objects go, so the additive load must not have changed
    // it.
    EXPECT_EQ(GameObject::Create("New")->scene()->name(), "Start");

    ASSERT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Overlay")));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Overlay");
    // The persistent scene can be neither made active nor found by name, although it is in the
    // list of scenes.
    EXPECT_FALSE(SceneManager::SetActiveScene(engine->Scenes().persistent));
    EXPECT_EQ(SceneManager::GetSceneByName("DontDestroyOnLoad"), nullptr);
}

TEST_F(SceneManagerTest, ComponentsOfALoadedSceneWakeAfterTheWholeSceneIsBuilt) {
    bool rootSawChild = false;
    source->scenes["Ordered"] = [&](Scene& scene, std::string&) {
        GameObject* root = GameObject::Create("Root", &scene);
        Marker* m = root->AddComponent<Marker>();
        GameObject::Create("Later", &scene);
        // Taken in the middle of the build: true when the first root has not woken although its
        // Marker is attached and a second root exists.
        rootSawChild = m->awakes == 0;
        return true;
    };
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Ordered", LoadSceneMode::Single));
    EXPECT_TRUE(rootSawChild) << "Awake waited for the build";
    // Exactly 1: the delayed Awake did run at the end of the load, and not twice.
    EXPECT_EQ(GameObject::Find("Root")->GetComponent<Marker>()->awakes, 1);
}

TEST_F(SceneManagerTest, LoadSceneIsCarriedOutAtTheEndOfTheFrame) {
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single));
    std::vector<std::string> loadedEvents;
    SceneManager::OnSceneLoaded([&](Scene& s, LoadSceneMode) { loadedEvents.push_back(s.name()); });

    SceneManager::LoadScene("Globe");
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
    Ref<GameObject> startRoot = GameObject::Find("StartRoot");
    bool seenDuringLateUpdate = false;
    // The hook looks from within the frame, in the Render phase: the old root must still be there
    // and the new one not yet, which shows that the load comes later in that frame.
    engine->AddFrameHook(FramePhase::Render,
                         [&] { seenDuringLateUpdate |= startRoot && !GameObject::Find("GlobeRoot"); });
    StepFrames(1);
    EXPECT_TRUE(seenDuringLateUpdate);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Globe");
    EXPECT_FALSE(startRoot);
    // The listener was added after Start had loaded, so Globe is the one name it hears.
    EXPECT_EQ(loadedEvents, (std::vector<std::string>{"Globe"}));
}

TEST_F(SceneManagerTest, LoadSceneAsyncCompletesAtTheEndOfTheFrameAndCanBeAwaited) {
    GameObject* keeper = GameObject::Create("Loader");
    // The first load is a Single one and would destroy the object that runs the task, so that
    // object moves to the persistent scene first.
    Object::DontDestroyOnLoad(keeper);
    auto* owner = keeper->AddComponent<Marker>();

    std::vector<std::string> seen;
    // The vector is passed as an argument and not captured: the closure is a temporary that is
    // gone after this statement, while a coroutine keeps its parameters in its own frame.
    owner->StartTask([](std::vector<std::string>& seen) -> Task {
        AsyncOperationPtr op = SceneManager::LoadSceneAsync("Globe");
        seen.push_back("asked " + std::to_string(op->progress));
        co_await op;
        seen.push_back("loaded " + SceneManager::GetActiveSceneName() + " " +
                       std::to_string(Time::frameCount()));
        co_await SceneManager::LoadSceneAsync("Overlay", LoadSceneMode::Additive);
        seen.push_back("added " + std::to_string(SceneManager::sceneCount()));
    }(seen));
    int frame = Time::frameCount();
    // The task has already run up to its first co_await, before any frame was stepped.
    EXPECT_EQ(seen, (std::vector<std::string>{"asked 0.000000"}));
    StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Globe");
    EXPECT_EQ(seen.size(), 1u) << "the task resumes in the next frame's task phase";
    StepFrames(3);
    // With frame = 10, Globe loads at the end of frame 11 and the task resumes in 12, hence frame
    // + 2. It then asks for Overlay, which loads at the end of 12, and "added 2" follows in 13.
    // The count of 2 is Globe and Overlay.
    EXPECT_EQ(seen, (std::vector<std::string>{"asked 0.000000", "loaded Globe " + std::to_string(frame + 2),
                                              "added 2"}));
}

TEST_F(SceneManagerTest, HeldActivationWaitsAtNinetyPercent) {
    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Globe");
    // Set after the call and still in time, since the request is not looked at before the end of
    // the frame.
    op->allowSceneActivation = false;
    int completions = 0;
    // Adds 1 when the operation already reads as done and 100 otherwise, so a total of 1 means one
    // call, made after isDone was set.
    op->completed.push_back([&](AsyncOperation& done) { completions += done.isDone ? 1 : 100; });
    StepFrames(3);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(GameObject::Find("GlobeRoot"), nullptr);
    // The hold comes before the build: the source was not even asked, so 0.9 does not mean that
    // objects are ready.
    EXPECT_TRUE(source->built.empty());

    op->allowSceneActivation = true;
    StepFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_TRUE(op->error.empty());
    EXPECT_EQ(completions, 1);
    EXPECT_NE(GameObject::Find("GlobeRoot"), nullptr);
}

TEST_F(SceneManagerTest, UnloadSceneAsyncRemovesTheSceneAndItsObjects) {
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single));
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Overlay", LoadSceneMode::Additive));
    Ref<GameObject> overlay = GameObject::Find("OverlayRoot");
    // The child is watched as well, to show that destroying the root takes its children along.
    Ref<Marker> child = overlay->transform()->Find("Child")->gameObject()->GetComponent<Marker>();

    AsyncOperationPtr op = SceneManager::UnloadSceneAsync("Overlay");
    // Unloading is queued like a load, so nothing has happened yet.
    EXPECT_FALSE(op->isDone);
    StepFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->error.empty());
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(child);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Start"}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");

    AsyncOperationPtr again = SceneManager::UnloadSceneAsync("Overlay");
    StepFrames(1);
    // A failed operation is done too, so waiting code does not hang; the error text tells it from
    // success, and it names the scene.
    EXPECT_TRUE(again->isDone);
    EXPECT_NE(again->error.find("Overlay"), std::string::npos);
}

TEST_F(SceneManagerTest, ObjectsMadeAfterTheLastSceneWentStillBelongToAScene) {
    // Unloading the only scene, or a Single load whose build fails after the old scenes went.
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"unload the last scene", [] { SceneManager::UnloadSceneAsync(SceneManager::GetActiveSceneName()); }},
        {"failed single load", [] { SceneManager::LoadScene("Broken"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The Single load gives each case a fresh start and removes the "Late" object and the
        // empty scene left by the case before.
        ASSERT_TRUE(SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single));
        c.act();
        // Both actions just queue a request; this frame carries it out.
        StepFrames(1);
        EXPECT_EQ(GameObject::Find("StartRoot"), nullptr);
        ASSERT_NE(SceneManager::GetActiveScenePtr(), nullptr);
        EXPECT_EQ(SceneManager::sceneCount(), 1);
        GameObject* late = GameObject::Create("Late");
        EXPECT_EQ(late->scene(), SceneManager::GetActiveScenePtr());
        EXPECT_EQ(GameObject::Find("Late"), late);
    }
}

TEST_F(SceneManagerTest, UnknownOrBrokenScenesFailWithAnErrorAndChangeNothing) {
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single));
    Ref<GameObject> startRoot = GameObject::Find("StartRoot");

    std::string error;
    EXPECT_FALSE(SceneManager::LoadSceneImmediate("Nowhere", LoadSceneMode::Single, &error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos);
    // The name is looked up before the old scenes are unloaded, so even a Single load leaves them
    // alone here.
    EXPECT_TRUE(startRoot) << "an unknown name does not unload anything";
    EXPECT_FALSE(SceneManager::CanLoad("Nowhere"));
    EXPECT_TRUE(SceneManager::CanLoad("Globe"));

    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Nowhere");
    StepFrames(1);
    EXPECT_TRUE(op->isDone);
    // The queued path must report the same failure through its operation, as it has no return
    // value to give.
    EXPECT_NE(op->error.find("Nowhere"), std::string::npos);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");

    // Additive, because a Single load would have removed Start before the build failed.
    EXPECT_FALSE(SceneManager::LoadSceneImmediate("Broken", LoadSceneMode::Additive, &error));
    EXPECT_EQ(error, "Broken.json: object 2 has no name");
    EXPECT_EQ(GameObject::Find("HalfMade"), nullptr);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Start"}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
    bool logged = false;
    // Failures go to the engine log as well, so callers that keep neither error nor operation
    // leave a trace.
    for (auto& line : engine->Log().recent) logged |= line.find("[SceneManager]") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(SceneManagerTest, LaterSourcesWinAndRemovedSourcesAreForgotten) {
    auto patch = std::make_shared<FunctionSceneSource>();
    // Has the same scene name as one in the fixture's source but builds a different root, so the
    // object found tells which source was used.
    patch->scenes["Globe"] = [](Scene& scene, std::string&) {
        GameObject::Create("PatchedGlobe", &scene);
        return true;
    };
    SceneManager::AddSceneSource(patch);
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Globe", LoadSceneMode::Single));
    EXPECT_NE(GameObject::Find("PatchedGlobe"), nullptr);

    SceneManager::RemoveSceneSource(patch.get());
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Globe", LoadSceneMode::Single));
    // With the patch gone, the same name falls back to the fixture's source, which was hidden and
    // not replaced.
    EXPECT_NE(GameObject::Find("GlobeRoot"), nullptr);
}

TEST_F(SceneManagerTest, FindObjectsOfTypeLooksThroughEveryLoadedScene) {
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single));
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Overlay", LoadSceneMode::Additive));
    GameObject* keeper = GameObject::Create("Keeper");
    Marker* kept = keeper->AddComponent<Marker>();
    Object::DontDestroyOnLoad(keeper);

    // Two Markers each from Start and Overlay, root and child, plus the one on the keeper: 2 + 2 +
    // 1 = 5.
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 5u);
    EXPECT_EQ(FindObjectOfType<Marker>(), kept) << "the persistent scene comes first";
    GameObject::Find("OverlayRoot")->SetActive(false);
    // Switching off the root hides its child's Marker as well, so 5 - 2 = 3 remain unless inactive
    // ones are asked for.
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 3u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 5u);
}

TEST_F(SceneManagerTest, GameObjectFindByNameAndByPath) {
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single));
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Overlay", LoadSceneMode::Additive));
    GameObject* startChild = GameObject::Find("StartRoot/Child");
    // A leading slash is accepted; the path still starts at a root.
    GameObject* overlayChild = GameObject::Find("/OverlayRoot/Child");
    ASSERT_NE(startChild, nullptr);
    ASSERT_NE(overlayChild, nullptr);
    EXPECT_NE(startChild, overlayChild);
    EXPECT_EQ(startChild->transform()->parent()->gameObject()->name, "StartRoot");
    EXPECT_EQ(GameObject::Find("Child"), startChild) << "by name: the first in scene order";

    struct Case {
        const char* query;
        bool found;
    } cases[] = {
        {"OverlayRoot", true},      {"Child", true}, {"StartRoot/Nope", false}, {"Nope", false},
        {"Child/StartRoot", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GameObject::Find(c.query) != nullptr, c.found) << c.query;

    // Inactive objects are not found, by name or by path.
    startChild->SetActive(false);
    EXPECT_EQ(GameObject::Find("StartRoot/Child"), nullptr);
    // The search by name skips the inactive first match and goes on to the next scene.
    EXPECT_EQ(GameObject::Find("Child"), overlayChild);
    GameObject::Find("OverlayRoot")->SetActive(false);
    // The Overlay child was never switched off itself; it is inactive through its parent, and that
    // is enough to hide it.
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    EXPECT_EQ(GameObject::Find("OverlayRoot/Child"), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("Overlay")->FindByPath("OverlayRoot/Child"), nullptr);
}
