/*
 * Drives the bundle manager from the outside: real bundle files and a platform manifest bundle go
 * into a folder served over loopback HTTP, loads start through the static calls, and frames are
 * stepped until a condition holds. The results are then read from three places: the manager's
 * state, the cache records in ABCache and the server's request counts, which tell a download from
 * a cache hit. Files have to be in the served folder before the load that asks for them, and a
 * bundle that is still loaded must be closed first if its next load is to do real work.
 */
#include "content/bundles/AssetBundleManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "app/Constants.h"
#include "content/ServedContentTree.h"
#include "content/Utility.h"
#include "content/bundles/ABHashManifest.h"
#include "content/bundles/AssetBundleLoadLevelOperation.h"
#include "content/bundles/AssetBundleLoadManifestOperation.h"
#include "content/bundles/StallTimeout.h"
#include "content/cache/ABCache.h"
#include "content/downloads/FileDownloadOperation.h"
#include "content/downloads/WebRequesetHelper.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Task.h"
#include "platform/device/DeviceService.h"
#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"
#include "testing/TestFiles.h"

using namespace AssetBundles;
namespace fs = std::filesystem;

namespace {

// Its one object, "Flag", is what the scene test looks up by name to see that the document was
// really turned into objects, beyond the active scene's name having changed.
const char* kCountriesScene = R"({ "scene": "Countries", "objects": [ { "name": "Flag" } ] })";

// Runs a task on an object of its own, so a test can check that operations are awaitable.
class TaskHost : public Component {};

// Serves a content tree "{folder}/QKAR/Android/..." built with the real bundle writer and a
// platform manifest bundle that lists dependencies and the files' hashes.
class AssetBundleManagerTest : public EngineFixture, protected ServedContentTree {
protected:
    // The log mode is part of the per-engine state, so it has to be set again for each test.
    // JustErrors drops the Info and Warning lines.
    void SetUp() override {
        EngineFixture::SetUp();
        AssetBundleManager::set_logMode(LogMode::JustErrors);
    }

    // The server's own name for a file, relative to the served folder. Request counts and per-file
    // faults are looked up by it, so it has to match what WriteBundle put on the disk.
    std::string Served(const std::string& bundle) { return "QKAR/Android/" + bundle; }

    // A bundle holding one text asset named after it (plus the given scenes).
    void WriteBundle(const std::string& name, std::vector<std::pair<std::string, std::string>> scenes = {}) {
        // For "common" the asset is "Text_common.txt" with the text "text of common", so a test
        // can tell from the text alone which bundle answered. An ASSERT in a helper leaves just
        // the helper; the calling test goes on.
        BundleWriter writer(name);
        writer.AddAsset("Text_" + name + ".txt", BundleAssetKind::Text, "text of " + name);
        for (auto& [file, document] : scenes) writer.AddAsset(file, BundleAssetKind::Scene, document);
        std::string error;
        ASSERT_TRUE(writer.Write(platformDir + "/" + name, error)) << error;
    }

    // For tests that need a working manifest: WriteManifest has to come first, as the last line
    // insists on a manifest object. Tests in which the manifest is meant to fail use
    // InitializeFrom, which waits for the end of the operations and accepts either result.
    void Initialize() {
        AssetBundleManager::SetSourceAssetBundleURL(Base());
        auto operation = AssetBundleManager::Initialize();
        ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }));
        StepFrames(1);
        ASSERT_NE(AssetBundleManager::AssetBundleManifestObject(), nullptr);
    }

    // Stricter than IsAssetBundleDownloaded: the bundle's recorded dependencies must have loaded
    // too. The error text is dropped here, so tests that check the reason call
    // GetLoadedAssetBundle themselves.
    bool Available(const std::string& bundle) {
        std::string error;
        return AssetBundleManager::GetLoadedAssetBundle(bundle, error) != nullptr;
    }
    // Gives 0 for a bundle that is not loaded. It looks up with find because operator[] would
    // insert an empty entry and so change the very map that other checks read.
    int Count(const std::string& bundle) {
        auto& loaded = State().m_LoadedAssetBundles;
        auto it = loaded.find(bundle);
        return it == loaded.end() ? 0 : it->second->m_ReferencedCount;
    }
    AssetBundleManagerState& State() { return engine->Service<AssetBundleManagerState>(); }
    // Also true before the first load has been started, so wait on it after the load calls. Failed
    // operations leave the list as well, so it says nothing about success.
    bool Idle() { return State().m_InProgressOperations.empty(); }

    // Initialize from `base` and wait until it has ended, with or without a manifest object.
    void InitializeFrom(const std::string& base) {
        // The address comes first because the manifest bundle is loaded from it. Waiting on the
        // operation list instead of on a manifest object lets this return after a failure too.
        AssetBundleManager::SetSourceAssetBundleURL(base);
        AssetBundleManager::Initialize();
        ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    }

    // Fetches the hash list as the module downloader does; the request's error, "" when it was set.
    std::string FetchHashList(const std::string& base) {
        // A coroutine needs a component to run on, hence the throwaway object. The list goes
        // straight into the manager, so after an empty result the manager's hashes come from it.
        auto* owner = GameObject::Create("HashListHost")->AddComponent<TaskHost>();
        bool done = false;
        std::string error;
        // The lambda captures nothing and takes parameters instead: the closure is a temporary
        // that is gone while the coroutine is still suspended, whereas parameters live in the
        // coroutine's frame. The address is taken by value for the same reason, as its argument is
        // a temporary string. The two references point to locals of FetchHashList, which waits
        // below for the task to finish.
        owner->StartTask([](std::string url, bool& finished, std::string& failure) -> Task {
            co_await WebRequesetHelper::GETSend<ABHashManifest>(
                url,
                [](ABHashManifest list) { AssetBundleManager::SetOverrideHashMainfest(std::move(list)); },
                [&failure](const std::string& why) { failure = why; });
            // Reached after either callback, so a failed request ends the wait just as a
            // successful one does.
            finished = true;
        }(base + "/Android.json", done, error));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return error;
    }

    // Loads the bundles as one batch and waits for its end.
    void LoadBatch(const std::vector<std::string>& names, double seconds = 10) {
        // The order matters. ResetProgress drops the errors and the finished count of the batch
        // before, and the listener is in place before the first load, so the completion cannot be
        // missed. The listener is removed at the end because it refers to a local counter.
        AssetBundleManager::ResetProgress();
        int completions = 0;
        int id = AssetBundleManager::onComplete().AddListener([&] { ++completions; });
        for (const auto& name : names) AssetBundleManager::LoadAssetBundle(name);
        EXPECT_TRUE(RunUntil([&] { return completions > 0; }, seconds));
        AssetBundleManager::onComplete().RemoveListener(id);
        EXPECT_TRUE(Idle());
    }

    // Computed from the served file itself, so a match with the cache record shows that the record
    // describes the bytes the server holds.
    Hash128 FileHash(const std::string& bundle) {
        Hash128 hash;
        std::string error;
        EXPECT_TRUE(Hash128::ComputeFile(platformDir + "/" + bundle, hash, error)) << error;
        return hash;
    }
};

// The manager's object does the per-frame stepping, so it has to outlive a scene change; without
// it, pending loads would stop advancing.
TEST_F(AssetBundleManagerTest, InitializeLoadsTheManifestAndKeepsItsObjectAcrossScenes) {
    WriteBundle("common");
    WriteManifest({{"common", {}}});
    Initialize();

    // The base is the source address plus the platform name and a closing slash, and a key is that
    // base plus the bundle name. For "common" this gives Base() followed by "/Android/common".
    EXPECT_EQ(AssetBundleManager::BaseDownloadingURL(), Base() + "/Android/");
    EXPECT_EQ(AssetBundleManager::GetKey("common"), Base() + "/Android/common");
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("Android"));
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleLocalDownloaded("Android"));
    // No hash list has been set here, so the manifest object is the source of the hash.
    EXPECT_EQ(AssetBundleManager::GetAssetBundleHash("common"),
              AssetBundleManager::AssetBundleManifestObject()->GetAssetBundleHash("common"));

    // Loading another scene and stepping two frames gives the old scene's objects time to go.
    // Finding the manager by name afterwards shows that it was kept.
    LoadScene("Start");
    StepFrames(2);
    GameObject* managerObject = GameObject::Find("AssetBundleManager");
    ASSERT_NE(managerObject, nullptr);
    EXPECT_NE(managerObject->GetComponent<AssetBundleManager>(), nullptr);
    EXPECT_NE(ComponentRegistry::Get().Find("AssetBundleManager"), nullptr) << "documents may name it";
}

// Checks the await path: the task asks for an asset of a bundle that has a dependency, and the
// dependency has to arrive without being asked for by name.
TEST_F(AssetBundleManagerTest, LoadAssetAsyncGivesATextAssetToAWaitingTask) {
    WriteBundle("dinosaur-models");
    WriteBundle("dinosaur-data");
    WriteManifest({{"dinosaur-models", {}}, {"dinosaur-data", {"dinosaur-models"}}});
    Initialize();

    GameObject* host = GameObject::Create("Host");
    auto* owner = host->AddComponent<TaskHost>();
    std::string text;
    bool finished = false;
    // The coroutine holds the operation in a local, so it stays alive across the co_await. The
    // asset is read after the wait, since GetAsset gives null when the bundle failed.
    owner->StartTask([](std::string& out, bool& done) -> Task {
        auto operation = AssetBundleManager::LoadAssetAsync<TextAsset>("dinosaur-data", "Text_dinosaur-data");
        co_await operation;
        if (auto asset = operation->GetAsset<TextAsset>()) out = asset->text;
        done = true;
    }(text, finished));

    ASSERT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_EQ(text, "text of dinosaur-data");
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("dinosaur-models")) << "dependency loaded too";
    EXPECT_EQ(State().m_Dependencies["dinosaur-data"], std::vector<std::string>{"dinosaur-models"});
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleLocalDownloaded("dinosaur-data"));
}

// Follows one bundle from two overlapping requests, through a further user, down to the last
// unload.
TEST_F(AssetBundleManagerTest, ReferenceCountsAndOneDownloadPerBundle) {
    WriteBundle("common");
    WriteManifest({{"common", {}}});
    Initialize();

    AssetBundleManager::LoadAssetBundle("common");
    AssetBundleManager::LoadAssetBundle("common");  // while downloading: served by the same download
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(server.FileRequestCount(Served("common")), 1);
    // Two calls, yet the count is 1: a request made while the bundle is still downloading adds no
    // user. Just the later call on the loaded bundle raises the count, to 2.
    EXPECT_EQ(Count("common"), 1);

    AssetBundleManager::LoadAssetBundle("common");  // loaded: counted, nothing started
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Count("common"), 2);

    // Holding the archive here lets isLoaded be asked after the manager has dropped its own entry.
    // Otherwise the pointer would be gone together with the bundle.
    std::shared_ptr<AssetBundle> archive = State().m_LoadedAssetBundles["common"]->m_AssetBundle;
    int unloadCalls = 0;
    State().m_LoadedAssetBundles["common"]->unload.AddListener([&] { ++unloadCalls; });
    // The first unload takes the count from 2 to 1 and leaves the archive open. The second takes
    // it to 0, which closes the archive, removes the entry and raises the unload event once.
    AssetBundleManager::UnloadAssetBundle("common");
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("common"));
    EXPECT_TRUE(archive->isLoaded());
    AssetBundleManager::UnloadAssetBundle("common");
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleDownloaded("common"));
    EXPECT_FALSE(archive->isLoaded());
    EXPECT_EQ(unloadCalls, 1);
}

// The manifest names just "state-models" for the scene; "common" and "fonts" are added by the
// manager because this is a scene bundle.
TEST_F(AssetBundleManagerTest, SceneBundlesAlsoNeedCommonAndFonts) {
    WriteBundle("common");
    WriteBundle("fonts");
    WriteBundle("state-models");
    WriteBundle("state-scene");
    WriteManifest({{"common", {}}, {"fonts", {}}, {"state-models", {}}, {"state-scene", {"state-models"}}});
    Initialize();

    AssetBundleManager::LoadAssetBundle("state-scene");
    // Checked without stepping a frame, since the dependencies are recorded as the load starts.
    // The manifest's own entries come first, then the two added ones.
    EXPECT_EQ(State().m_Dependencies["state-scene"],
              (std::vector<std::string>{"state-models", "common", "fonts"}));
    // Available in exactly the frames in which the bundle and all three dependencies are in.
    int mismatches = 0;
    // The condition doubles as a probe: at each evaluation it compares Available with the four
    // separate download states. Counting mismatches catches a scene reported ready too early as
    // well as one reported too late.
    ASSERT_TRUE(RunUntil([&] {
        bool all = true;
        for (const char* name : {"state-scene", "state-models", "common", "fonts"})
            all = all && AssetBundleManager::IsAssetBundleDownloaded(name);
        if (Available("state-scene") != all) ++mismatches;
        return Idle();
    }));
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(Available("state-scene"));

    // A data bundle gets no extra dependencies.
    WriteBundle("state-data");
    // No entry at all is made for it, not even an empty one. The check uses contains because
    // operator[] would create the entry it is looking for.
    AssetBundleManager::LoadAssetBundle("state-data");
    EXPECT_FALSE(State().m_Dependencies.contains("state-data"));
}

// The scene's own entry in the manifest has no dependencies, so the failure of "fonts" reaches it
// through the dependencies added to scene bundles.
TEST_F(AssetBundleManagerTest, AFailedDependencyMakesTheSceneUnavailable) {
    WriteBundle("common");
    WriteBundle("quiz-scene");  // "fonts" is not on the server
    WriteManifest({{"common", {}}, {"fonts", {}}, {"quiz-scene", {}}});
    Initialize();

    AssetBundleManager::ResetProgress();
    AssetBundleManager::LoadAssetBundle("quiz-scene");
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    // The scene bundle itself arrived, which is why this is true while GetLoadedAssetBundle gives
    // null. The error handed out is the one recorded for the dependency, not one of the scene's
    // own.
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("quiz-scene"));
    std::string error;
    EXPECT_EQ(AssetBundleManager::GetLoadedAssetBundle("quiz-scene", error), nullptr);
    EXPECT_EQ(error, AssetBundleManager::GetLastErrors("fonts"));
    EXPECT_NE(error.find("404"), std::string::npos) << error;
}

// Each failing bundle ends its batch at 1.0 with one onComplete, and its error names the bundle,
// the address and the reason.
TEST_F(AssetBundleManagerTest, ABatchWhoseLastOperationFailsStillCompletesOnce) {
    struct Case {
        std::string bundle;
        std::function<void(const std::string& path)> serve;
        std::string reason;
    };
    // The first case writes no file, so the request itself fails. The second serves a file that
    // arrives in full but cannot be opened as an archive, which is a later point of failure in the
    // same load.
    const std::vector<Case> cases = {
        {"missing", [](const std::string&) {}, "404: Not Found"},
        {"garbage",
         [](const std::string& path) { std::ofstream(path, std::ios::binary) << "not an archive"; },
         "garbage is not a valid asset bundle."},
    };
    WriteBundle("common");
    // The files are written ahead of the manifest because the manifest lists the hashes of the
    // files it finds. The garbage file is thus expected to fail for its content as an archive and
    // not for its hash.
    for (const auto& c : cases) c.serve(platformDir + "/" + c.bundle);
    WriteManifest({{"common", {}}, {"missing", {}}, {"garbage", {}}});
    Initialize();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        AssetBundleManager::ResetProgress();
        std::vector<float> progress;
        int completions = 0;
        int progressId =
            AssetBundleManager::onProgress().AddListener([&](float p, int) { progress.push_back(p); });
        int completeId = 0;
        // The id is captured by reference because AddListener returns it after the lambda has been
        // made. Removing itself from inside the call also means that the event has to bear a
        // listener leaving while it is being raised.
        completeId = AssetBundleManager::onComplete().AddListener([&] {
            ++completions;
            AssetBundleManager::onComplete().RemoveListener(completeId);
        });

        // A good bundle shares the batch with the failing one, so the test can show that an error
        // stays with its own bundle and that one failure does not keep the batch from ending.
        AssetBundleManager::LoadAssetBundle("common");
        auto asset = AssetBundleManager::LoadAssetAsync<TextAsset>(c.bundle, "Text_" + c.bundle);
        ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
        // Three more frames after the completion would bring out a second onComplete, which the
        // count of 1 below rules out.
        StepFrames(3);
        AssetBundleManager::onProgress().RemoveListener(progressId);

        EXPECT_EQ(completions, 1);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 1.0f);
        for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i], 1.0f);
        EXPECT_TRUE(asset->IsDone());
        EXPECT_EQ(asset->GetAsset<TextAsset>(), nullptr);
        EXPECT_EQ(AssetBundleManager::GetLastErrors(c.bundle),
                  "Failed downloading bundle " + c.bundle + " from " + AssetBundleManager::GetKey(c.bundle) +
                      ": " + c.reason);
        EXPECT_EQ(AssetBundleManager::GetLastErrors("common"), "");
        EXPECT_TRUE(Idle()) << "a failed load leaves the list";

        // Starting a new batch is what forgets the error. "common" is unloaded from count 1 to 0
        // so that the next round starts a real load for it; a bundle still loaded would merely be
        // counted.
        AssetBundleManager::ResetProgress();
        EXPECT_EQ(AssetBundleManager::GetLastErrors(c.bundle), "");
        AssetBundleManager::UnloadAssetBundle("common");
    }
}

// Two bundles in one batch: the reported progress may repeat a value but must not fall, and it
// must end at exactly 1.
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
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    // With the batch over and nothing running, no further reports.
    size_t reports = progress.size();
    // The step still runs in these frames, so an unchanged number of reports shows that a finished
    // batch goes quiet instead of repeating its last value.
    StepFrames(3);
    EXPECT_EQ(progress.size(), reports);
    EXPECT_EQ(completions, 1);
}

// A table of what the server lists against what the cache has recorded. The answer must be false
// when there is nothing to compare, and true when the hashes differ or when an unchecked copy
// cannot be shown to be current.
TEST_F(AssetBundleManagerTest, HasNewVersionRules) {
    const Hash128 remote = Hash128::Compute("remote");
    const Hash128 older = Hash128::Compute("older");
    // The last three stand for records without a usable hash: the placeholder on an unfinished
    // download, the placeholder on a finished file whose content matches the list, and an all-zero
    // hash on a file whose content does not.
    enum Cached { kNone, kSame, kOther, kPlaceholderPartial, kPlaceholderFile, kZeroFileDiffers };
    // The state and hash afterwards are part of each case because the question can change the
    // record. When the file behind a placeholder turns out to have the listed hash, that hash
    // replaces the placeholder, so the file need not be read again to settle it.
    struct Case {
        const char* what;
        bool manifestLoaded;
        bool hashList;
        bool listed;  // the server's hash list has the bundle
        Cached cached;
        bool expected;
        AssetBundleState stateAfter;
        Hash128 hashAfter;
    };
    const Hash128 zero;
    const Case cases[] = {
        {"no hash source", false, false, true, kOther, false, AssetBundleState::Done, older},
        {"only the hash list", false, true, true, kOther, true, AssetBundleState::Done, older},
        {"not in the hash list", true, true, false, kOther, false, AssetBundleState::Done, older},
        {"no cache record", true, true, true, kNone, false, AssetBundleState::None, zero},
        {"same hash", true, true, true, kSame, false, AssetBundleState::Done, remote},
        {"other hash", true, true, true, kOther, true, AssetBundleState::Done, older},
        // Recorded while no hash was known: current only when the file proves it.
        {"placeholder on a partial download", true, true, true, kPlaceholderPartial, true,
         AssetBundleState::BreakPoint, Hash128()},
        {"placeholder, the file has the listed hash", false, true, true, kPlaceholderFile, false,
         AssetBundleState::Done, remote},
        {"all zero, the file differs", true, true, true, kZeroFileDiffers, true, AssetBundleState::Done,
         zero},
    };
    AssetBundleManager::SetSourceAssetBundleURL(Base());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The row's index makes the name, from "bundle-0" to "bundle-8", so each row has a cache
        // key of its own and no record of an earlier row can answer for it.
        std::string bundle = std::string("bundle-") + std::to_string(&c - cases);
        std::string key = AssetBundleManager::GetKey(bundle);
        AssetBundleManager::set_AssetBundleManifestObject(
            c.manifestLoaded ? std::make_shared<AssetBundleManifest>() : nullptr);
        ABHashManifest list;
        // With no hash list in use, "listed" has no effect: the entry is built but the list is not
        // handed over, as in the first row.
        if (c.listed) list.items.push_back({bundle, remote.ToString()});
        if (c.hashList)
            AssetBundleManager::SetOverrideHashMainfest(list);
        else
            AssetBundleManager::SetOverrideHashMainfest(nullptr);
        Hash128 placeholder = AssetBundleManager::GetFakeHash(bundle);
        std::string file = ABCache::GetAssetBundleLocalPath(key);
        if (c.cached == kSame) ABCache::AddOrSetAssetBundle(key, remote, AssetBundleState::Done);
        if (c.cached == kOther) ABCache::AddOrSetAssetBundle(key, older, AssetBundleState::Done);
        if (c.cached == kPlaceholderPartial)
            ABCache::AddOrSetAssetBundle(key, placeholder, AssetBundleState::BreakPoint);
        if (c.cached == kPlaceholderFile) {
            ABCache::AddOrSetAssetBundle(key, placeholder, AssetBundleState::Done);
            // The stream is a temporary, so it is closed and its bytes are written at the end of
            // this statement, before HasNewVersion reads the file.
            std::ofstream(file, std::ios::binary) << "remote";  // whose hash is `remote`
        }
        if (c.cached == kZeroFileDiffers) {
            ABCache::AddOrSetAssetBundle(key, Hash128(), AssetBundleState::Done);
            std::ofstream(file, std::ios::binary) << "damaged";
        }

        EXPECT_EQ(AssetBundleManager::HasNewVersion(bundle), c.expected);
        EXPECT_EQ(ABCache::GetAssetBundleState(key), c.stateAfter);
        // The placeholder depends on the bundle's name, which is made inside the loop, so the
        // table cannot hold it. For that row the hash in the table is ignored and the computed
        // placeholder is expected to be still in place.
        EXPECT_EQ(ABCache::GetAssetBundleHash(key),
                  c.cached == kPlaceholderPartial ? placeholder : c.hashAfter);
    }
}

// A plain TEST without the engine fixture, since the placeholder is worked out from the name
// alone. It must come out the same each time because it is stored in cache records and compared
// with them later.
TEST(AssetBundleManagerHashes, FakeHashIsFixedPerNameAndNeverZeroOrHashNone) {
    Hash128 a = AssetBundleManager::GetFakeHash("common");
    EXPECT_EQ(a, AssetBundleManager::GetFakeHash("common"));
    EXPECT_EQ(a, Hash128::Parse("this_is_not_valid_hash_value_for_ab_common"));
    EXPECT_NE(a, AssetBundleManager::GetFakeHash("fonts"));
    EXPECT_TRUE(a.isValid());
    // Differing from HASH_NONE keeps two meanings apart: a record whose content hash is not known
    // yet, and a bundle for which no source gives a hash.
    EXPECT_NE(a, Constants::HASH_NONE);
}

// The sources are added one at a time: with none the answer is HASH_NONE, then the manifest's hash
// of "m", then the list's hash of "l", although the manifest is still set. "fonts" is in neither
// and stays at HASH_NONE.
TEST_F(AssetBundleManagerTest, HashesComeFromTheHashListThenTheManifestThenNone) {
    EXPECT_EQ(AssetBundleManager::GetAssetBundleHash("common"), Constants::HASH_NONE);
    auto manifest = std::make_shared<AssetBundleManifest>();
    manifest->SetBundle({"common", "", Hash128::Compute("m"), {}});
    AssetBundleManager::set_AssetBundleManifestObject(manifest);
    EXPECT_EQ(AssetBundleManager::GetAssetBundleHash("common"), Hash128::Compute("m"));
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
    // Three bundles are asked for and seven end up loaded: the scene brings "weather-data",
    // "common" and "fonts", and the platform manifest bundle "Android" is there from Initialize.
    for (const char* name : {"common-zimu", "ab-manifest", "weather-scene"})
        AssetBundleManager::LoadAssetBundle(name);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    AssetBundleManager::LoadAssetBundle("common");  // count 2: counts are not consulted
    ASSERT_EQ(State().m_LoadedAssetBundles.size(), 7u);

    // Kept so that the archive can be asked afterwards whether it was really closed, and not
    // merely dropped from the map.
    std::shared_ptr<AssetBundle> data = State().m_LoadedAssetBundles["weather-data"]->m_AssetBundle;
    AssetBundleManager::UnloadAllWithIngoreList({"common", "common-zimu", "fonts", "ab-manifest"});
    std::vector<std::string> left;
    for (auto& [name, bundle] : State().m_LoadedAssetBundles) left.push_back(name);
    // "Android" stays although it is not in the list. The order is that of the map's keys, where
    // capitals sort before small letters.
    EXPECT_EQ(left, (std::vector<std::string>{"Android", "ab-manifest", "common", "common-zimu", "fonts"}));
    EXPECT_FALSE(data->isLoaded());
    // The scene's dependency record has to go along with the scene, so that the next load builds
    // it anew and requests the closed "weather-data" again.
    EXPECT_TRUE(State().m_Dependencies.empty());

    // Loaded again, the scene goes through its dependencies afresh.
    AssetBundleManager::LoadAssetBundle("weather-scene");
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(Available("weather-scene"));
    // The count of 2 survived the unloading because "common" was on the list, and the reloaded
    // scene adds one more user: 2 + 1 = 3.
    EXPECT_EQ(Count("common"), 3);
}

// The level is asked for as "Countries", the file name in the bundle without folder and extension.
// The load is not additive, so it takes the place of "Start".
TEST_F(AssetBundleManagerTest, LoadLevelAsyncEndsWithTheSceneActive) {
    WriteBundle("common");
    WriteBundle("fonts");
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

// The manifest lists "gone-scene" but no file is served. The operation still has to finish, or
// whoever awaits it would hang.
TEST_F(AssetBundleManagerTest, LoadLevelAsyncOfAFailedBundleLoadsNothing) {
    WriteBundle("common");
    WriteBundle("fonts");
    WriteManifest({{"common", {}}, {"fonts", {}}, {"gone-scene", {}}});
    Initialize();
    LoadScene("Start");

    // LoadLevelAsync returns the base type; the cast gives access to the request and the error. A
    // null request shows that no scene load was begun, which is why "Start" is still active.
    auto operation = std::dynamic_pointer_cast<AssetBundleLoadLevelOperation>(
        AssetBundleManager::LoadLevelAsync("gone-scene", "Gone", false));
    ASSERT_NE(operation, nullptr);
    ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }));
    StepFrames(2);
    EXPECT_EQ(operation->request(), nullptr);
    EXPECT_NE(operation->downloadingError().find("gone-scene"), std::string::npos);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
}

// The server's request count tells the two sources apart: 1 after the first Initialize, 2 after
// the second, and still 2 once the network is reported as gone. The bundle is closed in between,
// as a loaded one would need neither source.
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
    // Clearing the object makes the check inside Initialize mean something: the manifest object
    // found afterwards must have come from this load and not from the one before.
    AssetBundleManager::set_AssetBundleManifestObject(nullptr);
    DeviceService::set_internetReachability(NetworkReachability::NotReachable);
    Initialize();
    EXPECT_EQ(server.FileRequestCount(Served("Android")), 2) << "read from the cache";
}

// A request may name the bundle without a variant or with an inactive one, and both are turned
// into the name of an existing variant before the download starts.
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
    // The order of the active list decides, not that of the manifest: with sd before hd, "maps"
    // becomes "maps.sd" although "maps.hd" was added first. Naming "maps.sd" while just hd is
    // active gives "maps.hd". A bundle without variants keeps its name.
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
        // No frame is stepped in this test, so the downloads of earlier rows would still be in the
        // list. Emptying it leaves the one name this row starts, even where two rows lead to
        // "maps.hd".
        State().m_DownloadingBundles.clear();
        AssetBundleManager::LoadAssetAsync<TextAsset>(c.asked, "x");
        EXPECT_EQ(State().m_DownloadingBundles, std::vector<std::string>{c.loaded});
    }
}

// These files are not bundles: they are absent from the manifest, land in the cache folder under
// the path made from their key, and leave no bundle record, so their state stays None. A failed
// download leaves no file at that path.
TEST_F(AssetBundleManagerTest, PlainFilesDownloadIntoTheCacheFolder) {
    std::ofstream(platformDir + "/film.mp4", std::ios::binary) << "frames";
    WriteManifest({});
    Initialize();
    auto good = AssetBundleManager::GetDownloadFile("film.mp4");
    auto bad = AssetBundleManager::GetDownloadFile("lost.mp4");
    ASSERT_TRUE(good && bad);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));

    std::string path = ABCache::GetAssetBundleLocalPath(AssetBundleManager::GetKey("film.mp4"));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "frames");
    EXPECT_FALSE(fs::exists(ABCache::GetAssetBundleLocalPath(AssetBundleManager::GetKey("lost.mp4"))));
    EXPECT_EQ(ABCache::GetAssetBundleState(AssetBundleManager::GetKey("film.mp4")), AssetBundleState::None);
}

// The load is started right after Initialize without waiting, so no manifest object can be there
// yet. Dependencies are recorded when a load starts, which is why there is no entry for "common"
// even though the bundle itself loads.
TEST_F(AssetBundleManagerTest, LoadingWithoutManifestObjectStillLoadsTheBundle) {
    WriteBundle("common");
    AssetBundleManager::SetSourceAssetBundleURL(Base());
    AssetBundleManager::Initialize("NoSuchManifest");  // fails: no manifest object
    AssetBundleManager::LoadAssetBundle("common");
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(Available("common"));
    EXPECT_FALSE(State().m_Dependencies.contains("common"));
    EXPECT_NE(AssetBundleManager::GetLastErrors("NoSuchManifest"), "");
}

// Whatever keeps the platform manifest bundle from giving its manifest object, the hash list that
// was fetched fine still checks each download, and why the manifest is missing can be shown.
TEST_F(AssetBundleManagerTest, WithoutTheManifestTheHashListStillChecksDownloads) {
    WriteBundle("dinosaur-data");
    WriteManifest({{"dinosaur-data", {}}});
    WriteHashList({"dinosaur-data"});
    // The platform manifest bundle is named after the platform. Its good bytes are kept because
    // one case overwrites the file, and the other cases and the ending need the original back.
    const std::string manifestFile = platformDir + "/Android";
    const std::string goodManifest = ReadFile(manifestFile);
    AssetBundleManager::SetSourceAssetBundleURL(FaultyBase());
    // Taken after the source address is set, since the key contains that address.
    const std::string key = AssetBundleManager::GetKey("dinosaur-data");
    struct Case {
        const char* what;
        LoopbackHttpServer::Faults faults;
        std::string manifestJson;  // in place of the real one when not empty
        const char* error;
    };
    // Three stages at which the manifest can be lost: the request fails, the bytes are changed on
    // the way, or the bundle opens but its JSON breaks off. For the second, the damaged byte lies
    // three from the end, and the check asks just that the error names the bundle.
    const Case cases[] = {
        {"a 500", {.status = 500}, "", "500: Internal Error"},
        {"a damaged byte", {.damageAt = static_cast<int64_t>(goodManifest.size()) - 3}, "", "Android"},
        {"bad JSON", {}, "{\"bundles\": [", "holds no readable AssetBundleManifest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearFaults();
        // Undoes what the case before left behind. Bundles still loaded would be counted instead
        // of loaded, and a finished cache record would let "dinosaur-data" come from the disk
        // without meeting the faults set below.
        AssetBundleManager::DeleteAllLoaded("Android");
        AssetBundleManager::DeleteAllLoaded("dinosaur-data");
        ABCache::RemoveAssetBundle(key);
        AssetBundleManager::set_AssetBundleManifestObject(nullptr);
        AssetBundleManager::SetOverrideHashMainfest(nullptr);
        if (!c.manifestJson.empty()) {
            BundleWriter writer("Android");
            writer.AddAsset(AssetBundleManifest::kAssetName, BundleAssetKind::Manifest, c.manifestJson);
            std::string error;
            ASSERT_TRUE(writer.Write(manifestFile, error)) << error;
        } else {
            WriteFile(manifestFile, goodManifest);
        }
        // The fault is tied to the manifest bundle's file, so the hash list fetched from the same
        // server afterwards still arrives whole.
        server.SetFaultsFor(Served("Android"), c.faults);

        InitializeFrom(FaultyBase());
        EXPECT_EQ(AssetBundleManager::AssetBundleManifestObject(), nullptr);
        EXPECT_NE(AssetBundleManager::GetManifestLoadError().find(c.error), std::string::npos)
            << AssetBundleManager::GetManifestLoadError();
        ASSERT_EQ(FetchHashList(FaultyBase()), "");

        // Damaged on the way: refused and not recorded, so nothing takes it for the bundle.
        server.SetFaultsFor(Served("dinosaur-data"), {.damageAt = 40});
        LoadBatch({"dinosaur-data"});
        EXPECT_NE(AssetBundleManager::GetLastErrors("dinosaur-data").find("content hash mismatch"),
                  std::string::npos)
            << AssetBundleManager::GetLastErrors("dinosaur-data");
        EXPECT_FALSE(Available("dinosaur-data"));
        EXPECT_EQ(ABCache::GetAssetBundleState(key), AssetBundleState::None);

        // An empty set of faults replaces the damage. Because the refused copy left no record,
        // this load fetches the bundle again, and LoadBatch has cleared the earlier error first.
        server.SetFaultsFor(Served("dinosaur-data"), {});
        LoadBatch({"dinosaur-data"});
        EXPECT_TRUE(Available("dinosaur-data"));
        EXPECT_EQ(ABCache::GetAssetBundleState(key), AssetBundleState::Done);
        EXPECT_EQ(ABCache::GetAssetBundleHash(key), FileHash("dinosaur-data"));
        EXPECT_NE(AssetBundleManager::GetManifestLoadError(), "") << "kept until a manifest loads";
    }
    // With the faults gone and the good file back, one successful load has to clear the stored
    // reason. The bundle is closed beforehand so that Initialize really loads it.
    server.ClearFaults();
    AssetBundleManager::DeleteAllLoaded("Android");
    WriteFile(manifestFile, goodManifest);
    InitializeFrom(FaultyBase());
    EXPECT_NE(AssetBundleManager::AssetBundleManifestObject(), nullptr);
    EXPECT_EQ(AssetBundleManager::GetManifestLoadError(), "");
}

// With neither a manifest object nor a hash list nothing can be checked: the copy is used, but
// recorded as unchecked, and checked once a hash source is there.
TEST_F(AssetBundleManagerTest, ACopyLoadedWithoutAnyHashIsCheckedWhenAHashSourceArrives) {
    WriteBundle("dinosaur-data");
    WriteHashList({"dinosaur-data"});  // no platform manifest bundle on the server
    // The size gives the offset of the last byte: damage at size - 1, while -1 in the other round
    // means no damage.
    const size_t size = fs::file_size(platformDir + "/dinosaur-data");
    InitializeFrom(FaultyBase());
    const std::string key = AssetBundleManager::GetKey("dinosaur-data");
    EXPECT_NE(AssetBundleManager::GetManifestLoadError().find("404"), std::string::npos);

    // Both rounds start from no loaded bundle, no cache record and no hash source. The damaged and
    // the intact copy must look the same until a hash list arrives, and differ from then on.
    for (bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "damaged" : "intact");
        AssetBundleManager::DeleteAllLoaded("dinosaur-data");
        ABCache::RemoveAssetBundle(AssetBundleManager::GetKey("dinosaur-data"));
        AssetBundleManager::SetOverrideHashMainfest(nullptr);
        // The last byte: the archive still opens, so only a hash could tell.
        server.SetFaultsFor(Served("dinosaur-data"),
                            {.damageAt = damaged ? static_cast<int64_t>(size) - 1 : -1});
        LoadBatch({"dinosaur-data"});
        EXPECT_TRUE(Available("dinosaur-data"));
        EXPECT_EQ(ABCache::GetAssetBundleState(key), AssetBundleState::Done);
        EXPECT_EQ(ABCache::GetAssetBundleHash(key), AssetBundleManager::GetFakeHash("dinosaur-data"));
        EXPECT_FALSE(AssetBundleManager::HasNewVersion("dinosaur-data")) << "nothing to compare with";
        // Closed before the list is fetched, so that the next batch has to go through the cache
        // record instead of counting a bundle that is already open.
        AssetBundleManager::DeleteAllLoaded("dinosaur-data");

        ASSERT_EQ(FetchHashList(FaultyBase()), "");
        server.SetFaultsFor(Served("dinosaur-data"), {});
        // Read after the hash list has been fetched, so that the list's own request is not counted
        // among those for the bundle.
        int asked = server.FaultyRequestCount();
        // The damaged file does not have the listed hash, so it counts as new. The intact one is
        // proved by its content, and the next batch uses it without a request: 1 request in the
        // first round, 0 in the second.
        EXPECT_EQ(AssetBundleManager::HasNewVersion("dinosaur-data"), damaged);
        EXPECT_EQ(server.FaultyRequestCount(), asked) << "checked on the disk";
        LoadBatch({"dinosaur-data"});
        EXPECT_TRUE(Available("dinosaur-data"));
        EXPECT_EQ(ABCache::GetAssetBundleHash(key), FileHash("dinosaur-data"));
        EXPECT_EQ(ReadFile(ABCache::GetSavedAssetBundle(key)), ReadFile(platformDir + "/dinosaur-data"));
        EXPECT_EQ(server.FaultyRequestCount() - asked, damaged ? 1 : 0)
            << "only a damaged copy is fetched again";
    }
    // Without a hash source again, the checked copy is used as it is.
    AssetBundleManager::DeleteAllLoaded("dinosaur-data");
    AssetBundleManager::SetOverrideHashMainfest(nullptr);
    // The record now holds the file's real hash instead of the placeholder. Losing the hash source
    // must neither cause another download nor turn the record back into an unchecked one.
    int asked = server.FaultyRequestCount();
    LoadBatch({"dinosaur-data"});
    EXPECT_TRUE(Available("dinosaur-data"));
    EXPECT_EQ(server.FaultyRequestCount(), asked);
    EXPECT_EQ(ABCache::GetAssetBundleHash(key), FileHash("dinosaur-data"));
}

// "fonts" and "pwn/fonts" share their last part, so a cache file named after that part alone would
// be written by both downloads.
TEST_F(AssetBundleManagerTest, BundlesWhoseNamesEndAlikeKeepFilesOfTheirOwn) {
    fs::create_directories(platformDir + "/pwn");
    WriteBundle("fonts");
    WriteBundle("pwn/fonts");
    WriteManifest({{"fonts", {}}, {"pwn/fonts", {}}});
    WriteHashList({"fonts", "pwn/fonts"});
    Initialize();
    ASSERT_EQ(FetchHashList(Base()), "");

    // One batch: both downloads run at the same time.
    LoadBatch({"pwn/fonts", "fonts"});
    std::set<std::string> files;
    // Each file is compared byte for byte with its source and its text is read back, so swapped or
    // mixed files would show even where both records say Done.
    for (const std::string name : {"fonts", "pwn/fonts"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AssetBundleManager::GetLastErrors(name), "");
        std::string key = AssetBundleManager::GetKey(name);
        EXPECT_EQ(ABCache::GetAssetBundleState(key), AssetBundleState::Done);
        EXPECT_EQ(ABCache::GetAssetBundleHash(key), FileHash(name));
        EXPECT_EQ(ReadFile(ABCache::GetSavedAssetBundle(key)), ReadFile(platformDir + "/" + name));
        files.insert(ABCache::GetSavedAssetBundle(key));
        std::string error;
        auto bundle = AssetBundleManager::GetLoadedAssetBundle(name, error);
        ASSERT_NE(bundle, nullptr) << error;
        auto text = bundle->m_AssetBundle->LoadAsset<TextAsset>("Text_" + name + ".txt");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "text of " + name);
    }
    // Two different paths in the set prove that the bundles do not share a cache file.
    EXPECT_EQ(files.size(), 2u);
}

TEST_F(AssetBundleManagerTest, NamesThatLeaveTheContentBaseAreRefusedUnasked) {
    WriteBundle("fonts");
    WriteManifest({{"fonts", {}}});
    Initialize();
    // Five spellings that would lead to the "fonts" bundle which the server really has: a parent
    // folder step, two percent-encoded forms of it, an absolute path and a complete address. Since
    // the target exists, a request that went out would succeed and be noticed, not end in a 404.
    const std::vector<std::string> names = {"../Android/fonts", "%2e%2e/Android/fonts",
                                            "%2E%2E%2FAndroid%2Ffonts", "/files/QKAR/Android/fonts",
                                            server.Url("/files/QKAR/Android/fonts")};
    // Taken after Initialize, whose own request for the manifest bundle must not count.
    size_t asked = server.FileRequests().size();
    LoadBatch(names);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(AssetBundleManager::GetLastErrors(name).find("refused"), std::string::npos)
            << AssetBundleManager::GetLastErrors(name);
        EXPECT_EQ(ABCache::GetAssetBundleState(AssetBundleManager::GetKey(name)), AssetBundleState::None);
    }
    EXPECT_EQ(server.FileRequests().size(), asked) << "no request left the client";
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleLocalDownloaded("fonts"));
}

// A server that stops sending ends every transfer after the stall time-out, as the bundle's error;
// the batch completes, and the partial files resume once the server sends again.
TEST_F(AssetBundleManagerTest, AStalledServerEndsTheTransfersAndTheirPartialsResume) {
    // One second keeps the test short, and the time limit further down is worked out from it.
    StallTimeout::SetSeconds(1);
    const std::vector<std::string> names = {"a-models", "b-models", "c-models"};
    for (const auto& name : names) {
        BundleWriter writer(name);
        // Stored without compression on purpose: 20000 equal letters would shrink to far less than
        // the 5000 bytes at which the server stops, and the transfer would finish instead of
        // stalling.
        writer.AddAsset("mesh.txt", BundleAssetKind::Text, std::string(20000, name[0]),
                        BundleCompression::None);
        std::string error;
        ASSERT_TRUE(writer.Write(platformDir + "/" + name, error)) << error;
    }
    WriteManifest({{"a-models", {}}, {"b-models", {}}, {"c-models", {}}});
    WriteHashList(names);

    server.SetFaults({.stallAfter = 10});  // the manifest bundle and the hash list too
    auto start = std::chrono::steady_clock::now();
    InitializeFrom(FaultyBase());
    EXPECT_NE(AssetBundleManager::GetManifestLoadError().find("Request timeout"), std::string::npos)
        << AssetBundleManager::GetManifestLoadError();
    EXPECT_EQ(FetchHashList(FaultyBase()), "Request timeout");
    // From here the bundles stop after 5000 bytes, while the hash list gets an empty set of faults
    // of its own, which wins over the general one and lets it through.
    server.SetFaults({.stallAfter = 5000});
    server.SetFaultsFor("QKAR/Android.json", {});
    ASSERT_EQ(FetchHashList(FaultyBase()), "");

    LoadBatch(names);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The manifest bundle, the hash list and the batch cost about one second each, 3 in all. If
    // the three bundles ran one after another it would be 2 + 3 = 5 seconds, beyond the limit.
    EXPECT_LT(took, 4.5) << "three stalls of one second each, the transfers at the same time";
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string error = AssetBundleManager::GetLastErrors(name);
        EXPECT_TRUE(error.ends_with(": Request timeout")) << error;
        EXPECT_EQ(ABCache::GetAssetBundleState(AssetBundleManager::GetKey(name)),
                  AssetBundleState::BreakPoint);
        // The bytes that did arrive stay in a file with the ending ".abtmp" next to the final
        // path. Its size of 5000 is the point from which the next attempt continues.
        EXPECT_EQ(
            fs::file_size(ABCache::GetAssetBundleLocalPath(AssetBundleManager::GetKey(name)) + ".abtmp"),
            5000u);
    }

    server.ClearFaults();
    LoadBatch(names);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Available(name)) << AssetBundleManager::GetLastErrors(name);
        EXPECT_EQ(ABCache::GetAssetBundleState(AssetBundleManager::GetKey(name)), AssetBundleState::Done);
    }
    // The open-ended range starts at the size of the partial file, so the last request asked for
    // the missing rest and did not begin again at zero.
    EXPECT_EQ(server.LastHeader("Range"), "bytes=5000-");
}

}  // namespace
