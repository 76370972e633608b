/*
 * Drives the bundle manager from start to finish against bundles written to disk and fetched over
 * HTTP. A test writes its bundles first, then the manifest that describes them, initializes the
 * manager, starts loads and steps frames until the list of running operations is empty. The
 * manager's state is a service of the engine, and the helpers read that same live state, so
 * counts, dependency records and downloads can be checked directly. Cases about hashes, versions
 * and variants skip the download and install a manifest object by hand.
 */
#include "content/AssetBundleManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/Constants.h"
#include "content/ABCache.h"
#include "content/ABHashManifest.h"
#include "content/AssetBundleLoadLevelOperation.h"
#include "content/AssetBundleLoadManifestOperation.h"
#include "content/FileDownloadOperation.h"
#include "content/ServedContentTree.h"
#include "content/Utility.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Task.h"
#include "platform/device/DeviceService.h"
#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

using namespace AssetBundles;
namespace fs = std::filesystem;

namespace {


// The "Flag" object is what the level test looks for to prove that the document's contents were
// loaded and not only its name.
const char* kCountriesScene = R"({ "scene": "Countries", "objects": [ { "name": "Flag" } ] })";

// Runs a task on an object of its own, so a test can check that operations are awaitable.
class TaskHost : public Component {};

// Serves a content tree "{folder}/QKAR/Android/..." built with the real bundle writer and a
// platform manifest bundle that lists dependencies and the files' hashes.
class AssetBundleManagerTest : public EngineFixture, protected ServedContentTree {
protected:
    // The manager keeps its state as an engine service, so the engine fixture is set up before the
    // manager is touched.
    void SetUp() override {
        EngineFixture::SetUp();
        AssetBundleManager::set_logMode(LogMode::JustErrors);
    }

    // Path under which the server counts requests. It names the same file that GetKey addresses as
    // Base() + "/Android/" + bundle.
    std::string Served(const std::string& bundle) { return "QKAR/Android/" + bundle; }

    // A bundle holding one text asset named after it (plus the given scenes).
    void WriteBundle(const std::string& name, std::vector<std::pair<std::string, std::string>> scenes = {}) {
        // The text asset is stored with its extension but asked for without it: "Text_common.txt"
        // is loaded as "Text_common".
        BundleWriter writer(name);
        writer.AddAsset("Text_" + name + ".txt", BundleAssetKind::Text, "text of " + name);
        for (auto& [file, document] : scenes) writer.AddAsset(file, BundleAssetKind::Scene, document);
        std::string error;
        // A fatal assertion in a helper returns from the helper only, so the calling test runs on
        // after a failed write.
        ASSERT_TRUE(writer.Write(platformDir + "/" + name, error)) << error;
    }

    // Points the manager at the test server and waits for its manifest. Bundles and manifest must
    // be written before this call, since the manifest is fetched here.
    void Initialize() {
        AssetBundleManager::SetSourceAssetBundleURL(Base());
        auto operation = AssetBundleManager::Initialize();
        ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }));
        // The manifest object is stored by the operation's Step that sees the finished request.
        // The extra frame gives that Step a chance to run after IsDone turns true.
        StepFrames(1);
        ASSERT_NE(AssetBundleManager::AssetBundleManifestObject(), nullptr);
    }

    // Stricter than IsAssetBundleDownloaded: GetLoadedAssetBundle also returns null while a
    // recorded dependency is absent or after one has failed. The error text is dropped here.
    bool Available(const std::string& bundle) {
        std::string error;
        return AssetBundleManager::GetLoadedAssetBundle(bundle, error) != nullptr;
    }
    // Uses find and not operator[], so asking about a bundle that isn't loaded gives 0 without
    // adding an empty entry to the map.
    int Count(const std::string& bundle) {
        auto& loaded = State().m_LoadedAssetBundles;
        auto it = loaded.find(bundle);
        return it == loaded.end() ? 0 : it->second->m_ReferencedCount;
    }
    // Returns the live state by reference, so a test that clears or edits a member changes what
    // the manager sees.
    AssetBundleManagerState& State() { return engine->Service<AssetBundleManagerState>(); }
    // Tells only that nothing is running. Failed operations leave the list too, so success has to
    // be checked separately.
    bool Idle() { return State().m_InProgressOperations.empty(); }

};

TEST_F(AssetBundleManagerTest, InitializeLoadsTheManifestAndKeepsItsObjectAcrossScenes) {
    WriteBundle("common");
    WriteManifest({{"common", {}}});
    Initialize();

    // Every key is the source address, the platform folder and the bundle name, which is why the
    // source address must be set before a key is asked for.
    EXPECT_EQ(AssetBundleManager::BaseDownloadingURL(), Base() + "/Android/");
    EXPECT_EQ(AssetBundleManager::GetKey("common"), Base() + "/Android/common");
    // The platform manifest travels in a bundle named after the platform, and that bundle stays in
    // the loaded set like any other.
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("Android"));
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleLocalDownloaded("Android"));
    EXPECT_EQ(AssetBundleManager::GetAssetBundleHash("common"),
              AssetBundleManager::AssetBundleManifestObject()->GetAssetBundleHash("common"));

    // A scene change drops ordinary objects. Finding the manager's object by name two frames later
    // shows that it outlives the scene it was made in.
    LoadScene("Start");
    StepFrames(2);
    GameObject* managerObject = GameObject::Find("AssetBundleManager");
    ASSERT_NE(managerObject, nullptr);
    EXPECT_NE(managerObject->GetComponent<AssetBundleManager>(), nullptr);
    EXPECT_NE(ComponentRegistry::Get().Find("AssetBundleManager"), nullptr) << "documents may name it";
}

TEST_F(AssetBundleManagerTest, LoadAssetAsyncGivesATextAssetToAWaitingTask) {
    WriteBundle("dinosaur-models");
    WriteBundle("dinosaur-data");
    // Only "dinosaur-data" is requested below; "dinosaur-models" can arrive only through this
    // dependency entry.
    WriteManifest({{"dinosaur-models", {}}, {"dinosaur-data", {"dinosaur-models"}}});
    Initialize();

    GameObject* host = GameObject::Create("Host");
    auto* owner = host->AddComponent<TaskHost>();
    std::string text;
    bool finished = false;
    // The lambda captures nothing on purpose of lifetime: the closure is a temporary that is gone
    // once StartTask returns, while the coroutine runs on. Its reference parameters are kept in
    // the coroutine frame and refer to locals that live to the end of the test.
    owner->StartTask([](std::string& out, bool& done) -> Task {
        auto operation = AssetBundleManager::LoadAssetAsync<TextAsset>("dinosaur-data", "Text_dinosaur-data");
        co_await operation;
        // A null asset leaves the text empty but the flag is still set, so a failed load shows up
        // as a wrong text and not as a timeout.
        if (auto asset = operation->GetAsset<TextAsset>()) out = asset->text;
        done = true;
    }(text, finished));

    ASSERT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_EQ(text, "text of dinosaur-data");
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("dinosaur-models")) << "dependency loaded too";
    EXPECT_EQ(State().m_Dependencies["dinosaur-data"], std::vector<std::string>{"dinosaur-models"});
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleLocalDownloaded("dinosaur-data"));
}

TEST_F(AssetBundleManagerTest, ReferenceCountsAndOneDownloadPerBundle) {
    WriteBundle("common");
    WriteManifest({{"common", {}}});
    Initialize();

    AssetBundleManager::LoadAssetBundle("common");
    AssetBundleManager::LoadAssetBundle("common");  // while downloading: served by the same download
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(server.FileRequestCount(Served("common")), 1);
    // Two calls gave a count of 1: the call made during the download joins it without adding a
    // reference, so a single unload would release the bundle at this point.
    EXPECT_EQ(Count("common"), 1);

    AssetBundleManager::LoadAssetBundle("common");  // loaded: counted, nothing started
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Count("common"), 2);

    // Holding the archive keeps the object alive after the manager drops its entry, so isLoaded
    // can still be asked once the last reference is gone.
    std::shared_ptr<AssetBundle> archive = State().m_LoadedAssetBundles["common"]->m_AssetBundle;
    int unloadCalls = 0;
    State().m_LoadedAssetBundles["common"]->unload.AddListener([&] { ++unloadCalls; });
    // The count goes from 2 to 1, so the archive stays loaded and the unload event stays silent.
    // The next call takes it to 0, which unloads the archive and fires the event once.
    AssetBundleManager::UnloadAssetBundle("common");
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("common"));
    EXPECT_TRUE(archive->isLoaded());
    AssetBundleManager::UnloadAssetBundle("common");
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleDownloaded("common"));
    EXPECT_FALSE(archive->isLoaded());
    EXPECT_EQ(unloadCalls, 1);
}

TEST_F(AssetBundleManagerTest, SceneBundlesAlsoNeedCommonAndFonts) {
    WriteBundle("common");
    WriteBundle("fonts");
    WriteBundle("state-models");
    // Written without any scene inside, so the extra dependencies checked below cannot come from
    // looking at the bundle's contents.
    WriteBundle("state-scene");
    WriteManifest({{"common", {}}, {"fonts", {}}, {"state-models", {}}, {"state-scene", {"state-models"}}});
    Initialize();

    AssetBundleManager::LoadAssetBundle("state-scene");
    // The record is complete as soon as the call returns, before a frame has run. The manifest's
    // own dependencies come first, then "common" and "fonts", and the comparison depends on that
    // order.
    EXPECT_EQ(State().m_Dependencies["state-scene"],
              (std::vector<std::string>{"state-models", "common", "fonts"}));
    // Available in exactly the frames in which the bundle and all three dependencies are in.
    int mismatches = 0;
    ASSERT_TRUE(RunUntil([&] {
        bool all = true;
        for (const char* name : {"state-scene", "state-models", "common", "fonts"})
            all = all && AssetBundleManager::IsAssetBundleDownloaded(name);
        // Counts a mismatch in both directions: reported available while a dependency is still
        // absent, or still unavailable once all four are in.
        if (Available("state-scene") != all) ++mismatches;
        return Idle();
    }));
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(Available("state-scene"));

    // A data bundle gets no extra dependencies.
    WriteBundle("state-data");
    // This bundle was written after the manifest, which therefore doesn't list it. With nothing to
    // depend on it gets no record at all, not an empty one.
    AssetBundleManager::LoadAssetBundle("state-data");
    EXPECT_FALSE(State().m_Dependencies.contains("state-data"));
}

TEST_F(AssetBundleManagerTest, AFailedDependencyMakesTheSceneUnavailable) {
    WriteBundle("common");
    WriteBundle("quiz-scene");  // "fonts" is not on the server
    // The scene lists no dependencies; it needs "common" and "fonts" only through the rule for
    // scene bundles. "fonts" is listed here yet has no file, so its request fails.
    WriteManifest({{"common", {}}, {"fonts", {}}, {"quiz-scene", {}}});
    Initialize();

    AssetBundleManager::ResetProgress();
    AssetBundleManager::LoadAssetBundle("quiz-scene");
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    // The scene's own download succeeds. What makes it unavailable is the failed dependency, and
    // the error handed back is the one recorded for "fonts", not one for the scene.
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("quiz-scene"));
    std::string error;
    EXPECT_EQ(AssetBundleManager::GetLoadedAssetBundle("quiz-scene", error), nullptr);
    EXPECT_EQ(error, AssetBundleManager::GetLastErrors("fonts"));
    EXPECT_NE(error.find("404"), std::string::npos) << error;
}

// Each failing bundle ends its batch at 1.0 with one onComplete, and its error names the bundle,
// the address and the reason.
TEST_F(AssetBundleManagerTest, ABatchWhoseLastOperationFailsStillCompletesOnce) {
    // One kind of failure per row. The serve function prepares the file on the server, so a
    // failure can happen in the transfer or only when the received bytes are opened as a bundle.
    struct Case {
        std::string bundle;
        std::function<void(const std::string& path)> serve;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"missing", [](const std::string&) {}, "404: Not Found"},
        {"garbage",
         [](const std::string& path) { std::ofstream(path, std::ios::binary) << "not an archive"; },
         "garbage is not a valid asset bundle."},
    };
    WriteBundle("common");
    for (const auto& c : cases) c.serve(platformDir + "/" + c.bundle);
    WriteManifest({{"common", {}}, {"missing", {}}, {"garbage", {}}});
    Initialize();

    // All rows share one manager, so a round has to undo what it did: listeners removed, errors
    // reset and "common" unloaded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        AssetBundleManager::ResetProgress();
        std::vector<float> progress;
        int completions = 0;
        // The id is kept so the listener can be removed within the round. The lambda refers to
        // locals of this loop body, which are gone when the round ends.
        int progressId =
            AssetBundleManager::onProgress().AddListener([&](float p, int) { progress.push_back(p); });
        // Declared ahead of the call so the lambda can capture it by reference. The id is assigned
        // before a frame runs, so the listener finds the right value when it removes itself.
        int completeId = 0;
        completeId = AssetBundleManager::onComplete().AddListener([&] {
            ++completions;
            AssetBundleManager::onComplete().RemoveListener(completeId);
        });

        // The good bundle is queued first and the failing one after it, so the batch holds both a
        // success and a failure.
        AssetBundleManager::LoadAssetBundle("common");
        auto asset = AssetBundleManager::LoadAssetAsync<TextAsset>(c.bundle, "Text_" + c.bundle);
        ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
        // Extra frames let a late progress report arrive while the listener is still attached, so
        // the checks on the last value and the upper bound cover it.
        StepFrames(3);
        AssetBundleManager::onProgress().RemoveListener(progressId);

        EXPECT_EQ(completions, 1);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 1.0f);
        for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i], 1.0f);
        // An asset operation whose bundle failed still finishes, with a null asset. Otherwise a
        // task awaiting it would never resume.
        EXPECT_TRUE(asset->IsDone());
        EXPECT_EQ(asset->GetAsset<TextAsset>(), nullptr);
        // For the second row this reads "Failed downloading bundle garbage from", then the key,
        // then ": garbage is not a valid asset bundle."
        EXPECT_EQ(AssetBundleManager::GetLastErrors(c.bundle),
                  "Failed downloading bundle " + c.bundle + " from " + AssetBundleManager::GetKey(c.bundle) +
                      ": " + c.reason);
        EXPECT_EQ(AssetBundleManager::GetLastErrors("common"), "");
        EXPECT_TRUE(Idle()) << "a failed load leaves the list";

        // Starting a new batch also forgets the errors of the previous one, so an error must be
        // read before the reset.
        AssetBundleManager::ResetProgress();
        EXPECT_EQ(AssetBundleManager::GetLastErrors(c.bundle), "");
        // Takes the count from 1 back to 0. If "common" stayed loaded, the next round's load would
        // only raise the count and start no operation.
        AssetBundleManager::UnloadAssetBundle("common");
    }
}

TEST_F(AssetBundleManagerTest, ProgressCountsFinishedOperationsOfTheBatch) {
    WriteBundle("a");
    WriteBundle("b");
    WriteManifest({{"a", {}}, {"b", {}}});
    Initialize();

    AssetBundleManager::ResetProgress();
    std::vector<float> progress;
    AssetBundleManager::onProgress().AddListener([&](float p, int speed) {
        progress.push_back(p);
        EXPECT_GE(speed, 0);
    });
    int completions = 0;
    AssetBundleManager::onComplete().AddListener([&] { ++completions; });
    AssetBundleManager::LoadAssetBundle("a");
    AssetBundleManager::LoadAssetBundle("b");
    ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
    EXPECT_EQ(progress.back(), 1.0f);
    // Within one batch the value may repeat but must not fall. Both loads are queued before a
    // frame runs, so the total doesn't grow halfway.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    // With the batch over and nothing running, no further reports.
    size_t reports = progress.size();
    StepFrames(3);
    EXPECT_EQ(progress.size(), reports);
    EXPECT_EQ(completions, 1);
}

TEST_F(AssetBundleManagerTest, HasNewVersionRules) {
    const Hash128 remote = Hash128::Compute("remote");
    const Hash128 older = Hash128::Compute("older");
    // Each row is a combination of server and cache knowledge, with the answer expected and the
    // cache state after asking, because HasNewVersion may update the record.
    struct Case {
        const char* what;
        bool manifestLoaded;
        bool listed;  // the server's hash list has the bundle
        int cached;   // 0 no record, 1 same hash, 2 other hash, 3 placeholder
        bool expected;
        AssetBundleState stateAfter;
    };
    const Case cases[] = {
        {"no manifest object", false, true, 2, false, AssetBundleState::Done},
        {"not in the hash list", true, false, 2, false, AssetBundleState::Done},
        {"no cache record", true, true, 0, false, AssetBundleState::None},
        {"same hash", true, true, 1, false, AssetBundleState::Done},
        {"other hash", true, true, 2, true, AssetBundleState::Done},
        {"placeholder adopted", true, true, 3, false, AssetBundleState::Done},
    };
    // Initialize is not called here. GetKey needs only the source address, and the manifest object
    // and hash list are installed by hand for each row.
    AssetBundleManager::SetSourceAssetBundleURL(Base());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer difference is the row's index, so the first row uses "bundle-0" and the last
        // "bundle-5". Separate names keep a cache record of one row out of the others; c must stay
        // a reference for this to work.
        std::string bundle = std::string("bundle-") + std::to_string(&c - cases);
        std::string key = AssetBundleManager::GetKey(bundle);
        AssetBundleManager::set_AssetBundleManifestObject(
            c.manifestLoaded ? std::make_shared<AssetBundleManifest>() : nullptr);
        // A fresh list is installed in every round, even when empty, so that an entry from an
        // earlier row cannot answer for this one.
        ABHashManifest list;
        if (c.listed) list.items.push_back({bundle, remote.ToString()});
        AssetBundleManager::SetOverrideHashMainfest(list);
        if (c.cached == 1) ABCache::AddOrSetAssetBundle(key, remote, AssetBundleState::Done);
        if (c.cached == 2) ABCache::AddOrSetAssetBundle(key, older, AssetBundleState::Done);
        // A placeholder record holds the name's fake hash and the BreakPoint state. It differs
        // from the server's hash but must not count as a new version: the call below stores the
        // server's hash in the record and moves it to Done.
        if (c.cached == 3)
            ABCache::AddOrSetAssetBundle(key, AssetBundleManager::GetFakeHash(bundle),
                                         AssetBundleState::BreakPoint);

        EXPECT_EQ(AssetBundleManager::HasNewVersion(bundle), c.expected);
        // Has to follow the HasNewVersion call, which is what changes the placeholder's record. A
        // bundle without a record stays at None, so asking doesn't create one.
        EXPECT_EQ(ABCache::GetAssetBundleState(key), c.stateAfter);
        if (c.cached == 3) {
            EXPECT_EQ(ABCache::GetAssetBundleHash(key), remote);
        }
    }
}

// Needs no fixture, since the fake hash depends on the name alone.
TEST(AssetBundleManagerHashes, FakeHashIsFixedPerNameAndNeverZeroOrHashNone) {
    Hash128 a = AssetBundleManager::GetFakeHash("common");
    EXPECT_EQ(a, AssetBundleManager::GetFakeHash("common"));
    // Pins the exact text that is parsed: a fixed prefix followed by the bundle name.
    EXPECT_EQ(a, Hash128::Parse("this_is_not_valid_hash_value_for_ab_common"));
    EXPECT_NE(a, AssetBundleManager::GetFakeHash("fonts"));
    EXPECT_TRUE(a.isValid());
    // HASH_NONE is the answer for an unknown bundle, so a placeholder has to differ from it to be
    // told apart from having no hash.
    EXPECT_NE(a, Constants::HASH_NONE);
}

TEST_F(AssetBundleManagerTest, HashesComeFromTheHashListThenTheManifestThenNone) {
    EXPECT_EQ(AssetBundleManager::GetAssetBundleHash("common"), Constants::HASH_NONE);
    auto manifest = std::make_shared<AssetBundleManifest>();
    manifest->SetBundle({"common", "", Hash128::Compute("m"), {}});
    AssetBundleManager::set_AssetBundleManifestObject(manifest);
    EXPECT_EQ(AssetBundleManager::GetAssetBundleHash("common"), Hash128::Compute("m"));
    // The manifest still says "m" for this bundle. The list's "l" must win, while names found in
    // neither source keep giving HASH_NONE.
    AssetBundleManager::SetOverrideHashMainfest(
        ABHashManifest{{{"common", Hash128::Compute("l").ToString()}}});
    EXPECT_EQ(AssetBundleManager::GetAssetBundleHash("common"), Hash128::Compute("l"));
    EXPECT_EQ(AssetBundleManager::GetAssetBundleHash("fonts"), Constants::HASH_NONE);
}

TEST_F(AssetBundleManagerTest, UnloadAllWithIngoreListKeepsTheListAndTheManifestBundle) {
    for (const char* name :
         {"common", "common-zimu", "fonts", "ab-manifest", "weather-data", "weather-scene"})
        WriteBundle(name);
    WriteManifest({{"common", {}},
                   {"common-zimu", {}},
                   {"fonts", {}},
                   {"ab-manifest", {}},
                   {"weather-data", {}},
                   {"weather-scene", {"weather-data"}}});
    Initialize();
    for (const char* name : {"common-zimu", "ab-manifest", "weather-scene"})
        AssetBundleManager::LoadAssetBundle(name);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    AssetBundleManager::LoadAssetBundle("common");  // count 2: counts are not consulted
    // Seven are the platform bundle "Android", the three requested, and "weather-data", "common"
    // and "fonts", which the scene bundle pulls in.
    ASSERT_EQ(State().m_LoadedAssetBundles.size(), 7u);

    std::shared_ptr<AssetBundle> data = State().m_LoadedAssetBundles["weather-data"]->m_AssetBundle;
    AssetBundleManager::UnloadAllWithIngoreList({"common", "common-zimu", "fonts", "ab-manifest"});
    std::vector<std::string> left;
    for (auto& [name, bundle] : State().m_LoadedAssetBundles) left.push_back(name);
    // "Android" is kept although the ignore list doesn't name it. The expected order is that of
    // the map's keys, where a capital letter sorts before the small ones.
    EXPECT_EQ(left, (std::vector<std::string>{"Android", "ab-manifest", "common", "common-zimu", "fonts"}));
    EXPECT_FALSE(data->isLoaded());
    EXPECT_TRUE(State().m_Dependencies.empty());

    // Loaded again, the scene goes through its dependencies afresh.
    AssetBundleManager::LoadAssetBundle("weather-scene");
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(Available("weather-scene"));
    // "common" was kept with its count of 2, and the reloaded scene adds one more as its
    // dependent.
    EXPECT_EQ(Count("common"), 3);
}

TEST_F(AssetBundleManagerTest, LoadLevelAsyncEndsWithTheSceneActive) {
    WriteBundle("common");
    WriteBundle("fonts");
    // The document's path inside the bundle is "scenes/Countries.json", while the level is asked
    // for by the bare name "Countries".
    WriteBundle("countries-scene", {{"scenes/Countries.json", kCountriesScene}});
    WriteManifest({{"common", {}}, {"fonts", {}}, {"countries-scene", {}}});
    Initialize();
    LoadScene("Start");

    auto operation = AssetBundleManager::LoadLevelAsync("countries-scene", "Countries", false);
    ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }));
    StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Countries");
    EXPECT_NE(GameObject::Find("Flag"), nullptr);
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("common"));
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("fonts"));
}

TEST_F(AssetBundleManagerTest, LoadLevelAsyncOfAFailedBundleLoadsNothing) {
    WriteBundle("common");
    WriteBundle("fonts");
    WriteManifest({{"common", {}}, {"fonts", {}}, {"gone-scene", {}}});
    Initialize();
    LoadScene("Start");

    // The cast gives access to the level operation's own request and download error, which the
    // returned base pointer is not used for here.
    auto operation = std::dynamic_pointer_cast<AssetBundleLoadLevelOperation>(
        AssetBundleManager::LoadLevelAsync("gone-scene", "Gone", false));
    ASSERT_NE(operation, nullptr);
    ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }));
    StepFrames(2);
    // No request means that no scene load was ever started, so "Start" remains the active scene
    // even though the operation counts as done.
    EXPECT_EQ(operation->request(), nullptr);
    EXPECT_NE(operation->downloadingError().find("gone-scene"), std::string::npos);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
}

TEST_F(AssetBundleManagerTest, TheManifestBundleComesFromTheCacheOnlyWithoutNetwork) {
    WriteBundle("common");
    WriteManifest({{"common", {}}});
    Initialize();
    EXPECT_EQ(server.FileRequestCount(Served("Android")), 1);

    // With a network the platform manifest bundle is fetched again.
    AssetBundleManager::DeleteAllLoaded("Android");
    Initialize();
    EXPECT_EQ(server.FileRequestCount(Served("Android")), 2);

    AssetBundleManager::DeleteAllLoaded("Android");
    // Clears the old manifest object so that the check inside Initialize can pass only with one
    // read anew. The server keeps running, so the unchanged request count shows it was not asked.
    AssetBundleManager::set_AssetBundleManifestObject(nullptr);
    DeviceService::set_internetReachability(NetworkReachability::NotReachable);
    Initialize();
    EXPECT_EQ(server.FileRequestCount(Served("Android")), 2) << "read from the cache";
}

TEST_F(AssetBundleManagerTest, VariantsRemapToTheMostPreferredActiveVariant) {
    auto manifest = std::make_shared<AssetBundleManifest>();
    for (const char* variant : {"hd", "sd"})
        manifest->SetBundle({std::string("maps.") + variant, variant, Hash128::Compute(variant), {}});
    manifest->SetBundle({"plain", "", Hash128::Compute("plain"), {}});
    struct Case {
        std::vector<std::string> active;
        std::string asked;
        std::string loaded;
    };
    // With "sd" listed before "hd", "maps" becomes "maps.sd", so order in the active list is
    // preference. In the second row the variant in the asked name doesn't bind: "maps.sd" becomes
    // "maps.hd". A bundle without variants keeps its name.
    const Case cases[] = {
        {{"sd", "hd"}, "maps", "maps.sd"},
        {{"hd"}, "maps.sd", "maps.hd"},
        {{}, "maps", "maps.hd"},  // none active: the first match, with a warning
        {{"sd"}, "plain", "plain"},
    };
    AssetBundleManager::SetSourceAssetBundleURL(Base());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        AssetBundleManager::set_AssetBundleManifestObject(manifest);
        AssetBundleManager::set_ActiveVariants(c.active);
        // Names from earlier rows would otherwise stay in the list and break the comparison with a
        // single name. The second and third rows also both lead to "maps.hd", which has to be
        // started afresh.
        State().m_DownloadingBundles.clear();
        // No frames are run, so the asset name doesn't matter; the remapped bundle name is already
        // in the download list when the call returns.
        AssetBundleManager::LoadAssetAsync<TextAsset>(c.asked, "x");
        EXPECT_EQ(State().m_DownloadingBundles, std::vector<std::string>{c.loaded});
    }
}

TEST_F(AssetBundleManagerTest, PlainFilesDownloadIntoTheCacheFolder) {
    std::ofstream(platformDir + "/film.mp4", std::ios::binary) << "frames";
    WriteManifest({});
    Initialize();
    auto good = AssetBundleManager::GetDownloadFile("film.mp4");
    auto bad = AssetBundleManager::GetDownloadFile("lost.mp4");
    // Both calls hand back an operation, also for the file that isn't on the server. That failure
    // shows only after the download has run.
    ASSERT_TRUE(good && bad);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));

    std::string path = ABCache::GetAssetBundleLocalPath(AssetBundleManager::GetKey("film.mp4"));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "frames");
    // A failed download leaves no file at the cache path, so the file's presence can be told from
    // its absence.
    EXPECT_FALSE(fs::exists(ABCache::GetAssetBundleLocalPath(AssetBundleManager::GetKey("lost.mp4"))));
    // Plain files are stored without a cache record, so their state stays None even after a
    // successful download.
    EXPECT_EQ(ABCache::GetAssetBundleState(AssetBundleManager::GetKey("film.mp4")), AssetBundleState::None);
}

TEST_F(AssetBundleManagerTest, LoadingWithoutManifestObjectStillLoadsTheBundle) {
    WriteBundle("common");
    AssetBundleManager::SetSourceAssetBundleURL(Base());
    AssetBundleManager::Initialize("NoSuchManifest");  // fails: no manifest object
    // Queued without waiting for the manifest operation, so the idle wait below covers both the
    // failing manifest and this bundle.
    AssetBundleManager::LoadAssetBundle("common");
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(Available("common"));
    // Dependencies are known only from the manifest object. Without one the bundle is loaded alone
    // and nothing is recorded for it.
    EXPECT_FALSE(State().m_Dependencies.contains("common"));
    EXPECT_NE(AssetBundleManager::GetLastErrors("NoSuchManifest"), "");
}

}  // namespace
