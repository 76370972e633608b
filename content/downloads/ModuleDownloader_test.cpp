#include "content/downloads/ModuleDownloader.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/ServiceSettings.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/cache/ABCache.h"
#include "content/config/CategoryType.h"
#include "content/screens/DownloadManagerUI.h"
#include "content/screens/ModuleItem.h"
#include "platform/bundle/Hash128.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/device/DeviceService.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"
#include "tools/globe-content/ContentPacker.h"
#include "tools/globe-content/ContentServer.h"

using namespace AssetBundles;
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two categories: "dinosaur" with a scene bundle (which pulls in "fonts"), a data bundle, the
// shared "common" and a plain file; "state" with two bundles of its own.
const char* kDescription = R"({
  "minialVersion": "1.7.1",
  "categories": [
    { "category": "dinosaur", "items": ["dinosaur-scene", "dinosaur-data", "common", "dinosaur-intro.mp4"] },
    { "category": "state", "items": ["state-data", "state-models"] } ] })";

const std::string kVideo(5000, 'v');
// The video as the fault-injecting server names it below /faulty/.
const std::string kServedVideo = "QKAR/Android/dinosaur-intro.mp4";

// A forked copy of the test process, killed with SIGKILL when it goes.
struct ChildProcess {
    pid_t pid = -1;
    ~ChildProcess() { Kill(); }
    void Kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

// Whether a byte arrives on `fd` within `seconds`; false on end of file too.
bool ByteArrives(int fd, int seconds) {
    pollfd wait{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&wait, 1, seconds * 1000) == 1 && ::read(fd, &byte, 1) == 1;
}

// A content tree packed by the real packer and served by the real content server, with the app's
// content address pointed at it.
class ModuleDownloaderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        fs::path src = fs::path(temp.path) / "src";
        WriteFile(src / "content.json", kDescription);
        WriteFile(src / "dinosaur-scene/Dinosaur.json",
                  R"({"scene": "Dinosaur", "objects": [{"name": "Rex"}]})");
        WriteFile(src / "dinosaur-data/ConfigDinosaurSet.xml", "<DinosaurSet><Items/></DinosaurSet>");
        WriteFile(src / "common/strings.txt", "shared");
        WriteFile(src / "fonts/readme.txt", "fonts");
        WriteFile(src / "state-data/ConfigStateSet.xml", "<StateSet/>");
        WriteFile(src / "state-models/cube.txt", std::string(20000, 'c'));
        WriteFile(src / "dinosaur-intro.mp4", kVideo);

        ContentPacker::Options options;
        options.source = src.string();
        options.output = (fs::path(temp.path) / "out").string();
        std::string error;
        ASSERT_TRUE(packer.Pack(options, error)) << error;
        outDir = options.output;

        server.set_log([this](const std::string& line) {
            std::lock_guard lock(logMutex);
            serverLog.push_back(line);
        });
        ASSERT_TRUE(server.Start(outDir, 0)) << server.error();
        UseContentServer(server.BaseUrl());
        AssetBundleManager::set_logMode(LogMode::JustErrors);
    }

    void TearDown() override {
        EngineFixture::TearDown();
        server.Stop();
    }

    void UseContentServer(const std::string& base) {
        std::ofstream(dataDir + "/globe.conf") << "content-url = " << base << "\n";
        ServiceSettings::Current().Reload();
        ASSERT_EQ(ServiceSettings::Current().contentUrl(), base);
    }

    // Creates the downloader and waits until its start-up has loaded a module list.
    ModuleDownloader* StartDownloader() {
        GameObject::Create("ModuleDownloader")->AddComponent<ModuleDownloader>();
        StepFrames(1);
        ModuleDownloader* downloader = ModuleDownloader::Instance();
        EXPECT_NE(downloader, nullptr);
        if (!downloader) return nullptr;
        EXPECT_TRUE(RunUntil([&] { return downloader->manifest != nullptr; }));
        return downloader;
    }

    bool Download(ModuleDownloader* downloader, const std::string& category) {
        downloader->Download(category);
        EXPECT_TRUE(downloader->isDownloading);
        return RunUntil([&] { return !downloader->isDownloading; });
    }

    // Runs `body` in a forked copy of this process, on a fresh engine over the same data folder, as
    // an app that will be killed; the copy talks to this process's servers. This test's engine is
    // gone until RestartEngine().
    void RunInChild(ChildProcess& child, const std::function<void()>& body) {
        engine.reset();
        child.pid = ::fork();
        if (child.pid != 0) return;
        RestartEngine();
        body();
        ::_exit(0);
    }

    // How often the server was asked for a file of the platform folder.
    int Requests(const std::string& name) {
        std::lock_guard lock(logMutex);
        std::string needle = "GET /QKAR/Android/" + name + " ";
        return static_cast<int>(std::ranges::count_if(
            serverLog, [&](const std::string& line) { return line.starts_with(needle); }));
    }
    int AllRequests() {
        std::lock_guard lock(logMutex);
        return static_cast<int>(serverLog.size());
    }

    // A tile as the download manager screen lays it out.
    ModuleItem* MakeTile(const std::string& category) {
        GameObject* tile = GameObject::Create("Tile", nullptr, true);
        auto child = [](GameObject* parent, const char* name) {
            GameObject* go = GameObject::Create(name, nullptr, true);
            go->transform()->SetParent(parent->transform(), false);
            return go;
        };
        GameObject* icon = child(tile, "Icon");
        child(icon, "ProgressMark")->AddComponent<Image>();
        child(icon, "DownloadIcon");
        child(tile, "Downloaded");
        auto* item = tile->AddComponent<ModuleItem>();
        item->category = category;
        return item;
    }

    std::string PackedHash(const std::string& bundle) {
        for (const auto& item : packer.bundles())
            if (item.name == bundle) return item.hash;
        ADD_FAILURE() << "not packed: " << bundle;
        return "";
    }

    TempDir temp;
    ContentPacker packer;
    ContentServer server;
    std::string outDir;
    std::mutex logMutex;
    std::vector<std::string> serverLog;
};

// Stored flags and the counter, without a server.
class ModuleDownloaderFlags : public EngineFixture {};

TEST_F(ModuleDownloaderTest, StartUpLoadsTheServersModuleListAndHashList) {
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    EXPECT_EQ(AssetBundleManager::BaseDownloadingURL(), server.BaseUrl() + "/Android/");
    EXPECT_EQ(downloader->manifest->minialVersion, "1.7.1");
    ASSERT_EQ(downloader->manifest->categories.size(), 2u);
    EXPECT_EQ(Requests("Android"), 1);
    EXPECT_EQ(AssetBundleManager::GetAssetBundleHash("state-data").ToString(), PackedHash("state-data"));
    // The module list bundle stays loaded, so a reload reads it without the network.
    int before = AllRequests();
    bool called = false;
    downloader->GetABManifest(
        [&](std::shared_ptr<ABManifest> list) { called = list != nullptr && list->categories.size() == 2; });
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_EQ(AllRequests(), before);
}

TEST_F(ModuleDownloaderTest, DownloadsACategoryEndToEnd) {
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    EXPECT_FALSE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
    ASSERT_TRUE(Download(downloader, "dinosaur"));

    EXPECT_TRUE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
    EXPECT_FALSE(ModuleDownloader::IsCategoryDownloaded("state"));
    EXPECT_EQ(downloader->targetCategory, "");
    // "fonts" joined the batch as a dependency of the scene bundle.
    for (const char* bundle : {"dinosaur-scene", "dinosaur-data", "common", "fonts"}) {
        SCOPED_TRACE(bundle);
        std::string key = AssetBundleManager::GetKey(bundle);
        EXPECT_EQ(ABCache::GetAssetBundleState(key), AssetBundleState::Done);
        EXPECT_EQ(ABCache::GetAssetBundleHash(key).ToString(), PackedHash(bundle));
        EXPECT_EQ(ReadFile(ABCache::GetAssetBundleLocalPath(key)),
                  ReadFile(outDir + "/QKAR/Android/" + bundle));
    }
    std::string video = ABCache::GetAssetBundleLocalPath(AssetBundleManager::GetKey("dinosaur-intro.mp4"));
    EXPECT_EQ(ReadFile(video), kVideo);
    // Only the keep-loaded bundles (and the platform manifest bundle) stay open after a batch.
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleDownloaded("dinosaur-data"));
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleDownloaded("dinosaur-scene"));
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("common"));
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("ab-manifest"));
    EXPECT_EQ(AssetBundleManager::onComplete().GetListenerCount(), 0);
    EXPECT_EQ(AssetBundleManager::onProgress().GetListenerCount(), 0);
}

TEST_F(ModuleDownloaderTest, ADownloadedCategoryOpensWithTheServerStopped) {
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    ASSERT_TRUE(Download(downloader, "dinosaur"));
    server.Stop();

    auto asset = AssetBundleManager::LoadAssetAsync<TextAsset>("dinosaur-data", "ConfigDinosaurSet");
    ASSERT_TRUE(RunUntil([&] { return asset->IsDone(); }));
    auto text = asset->GetAsset<TextAsset>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "<DinosaurSet><Items/></DinosaurSet>");

    auto level = AssetBundleManager::LoadLevelAsync("dinosaur-scene", "Dinosaur", false);
    ASSERT_TRUE(
        RunUntil([&] { return level->IsDone() && SceneManager::GetActiveSceneName() == "Dinosaur"; }));
    EXPECT_NE(Find("Rex"), nullptr);
    EXPECT_EQ(AssetBundleManager::GetLastErrors("dinosaur-scene"), "");
}

TEST_F(ModuleDownloaderTest, ACategoryWhoseBundlesAreCurrentCompletesAtOnceWithoutTheNetwork) {
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    ASSERT_TRUE(Download(downloader, "state"));
    PlayerPrefs::SetInt("state", 0);
    int before = AllRequests();

    downloader->Download("STATE");  // the list is searched ignoring case
    ASSERT_TRUE(downloader->isDownloading);
    StepFrames(3);
    EXPECT_FALSE(downloader->isDownloading);
    EXPECT_TRUE(ModuleDownloader::IsCategoryDownloaded("STATE"));
    EXPECT_EQ(AllRequests(), before);
}

TEST_F(ModuleDownloaderTest, APlainFileIsFetchedAtEveryDownloadAndStaysAfterRemove) {
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    ASSERT_TRUE(Download(downloader, "dinosaur"));
    ASSERT_TRUE(Download(downloader, "dinosaur"));
    EXPECT_EQ(Requests("dinosaur-intro.mp4"), 2);
    EXPECT_EQ(Requests("dinosaur-data"), 1) << "a current bundle is not fetched again";

    std::string video = ABCache::GetAssetBundleLocalPath(AssetBundleManager::GetKey("dinosaur-intro.mp4"));
    std::string data = ABCache::GetAssetBundleLocalPath(AssetBundleManager::GetKey("dinosaur-data"));
    downloader->Remove("dinosaur");

    EXPECT_TRUE(PlayerPrefs::HasKey("dinosaur"));
    EXPECT_EQ(PlayerPrefs::GetInt("dinosaur", -1), 0);
    EXPECT_FALSE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
    for (const char* bundle : {"dinosaur-scene", "dinosaur-data"})
        EXPECT_EQ(ABCache::GetAssetBundleState(AssetBundleManager::GetKey(bundle)), AssetBundleState::None)
            << bundle;
    EXPECT_FALSE(fs::exists(data));
    // Shared bundles are not named after the category; plain files have no record to remove.
    EXPECT_EQ(ABCache::GetAssetBundleState(AssetBundleManager::GetKey("common")), AssetBundleState::Done);
    EXPECT_EQ(ReadFile(video), kVideo);
    // The removal is on disk, not only in memory.
    EXPECT_EQ(ReadFile(ABCache::GetMainfestFilePath()).find("dinosaur-data"), std::string::npos);
}

// "state-models" comes from the fault-injecting server, which answers 500 until told otherwise.
// (A member, so that it stops after the engine has closed its kept-alive connections.)
class ModuleDownloaderFailureTest : public ModuleDownloaderTest {
protected:
    void SetUp() override {
        ModuleDownloaderTest::SetUp();
        faulty.ServeFolder(outDir);
        faulty.SetFaults({.status = 500});
    }
    void RouteThroughFaultyServer(const std::string& bundle = "state-models") {
        AssetBundleManager::overrideBaseDownloadingURL().push_back(
            [this, bundle](const std::string& name) -> std::optional<std::string> {
                if (name == bundle) return faulty.Url("/faulty/QKAR/Android/");
                return std::nullopt;
            });
    }
    // Plain files come from the content address itself, so the whole tree is served through it.
    void ServeAllThroughFaultyServer() {
        faulty.SetFaults({});
        UseContentServer(faulty.Url("/faulty/QKAR"));
    }
    std::string VideoPath() const { return dataDir + "/AssetBundles/dinosaur-intro.mp4"; }
    // The download manager screen's message panel, when it is shown.
    std::optional<std::string> ShownMessage() {
        GameObject* panel = Find("Canvas/NoConnectionPanel");
        if (!panel || !panel->activeInHierarchy()) return std::nullopt;
        return Find("Canvas/NoConnectionPanel/Panel/Message")->GetComponent<Text>()->text;
    }
    LoopbackHttpServer faulty;
};

// Each way the video of "dinosaur" can fail to arrive whole, while its bundles arrive.
TEST_F(ModuleDownloaderFailureTest, APlainFileThatDoesNotArriveWholeFailsTheBatchAndSaysWhy) {
    // The hash list knows the video, as it may for any file.
    nlohmann::json hashList = nlohmann::json::parse(ReadFile(outDir + "/QKAR/Android.json"));
    hashList["items"].push_back(
        {{"name", "dinosaur-intro.mp4"}, {"hash", Hash128::Compute(kVideo).ToString()}});
    WriteFile(outDir + "/QKAR/Android.json", hashList.dump());
    ServeAllThroughFaultyServer();
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    LoadScene("DownloadManager");
    ASSERT_TRUE(RunUntil([&] { return !FindObjectOfType<DownloadManagerUI>()->progressText->text.empty(); }));

    struct Case {
        const char* name;
        LoopbackHttpServer::Faults faults;
        std::string served;  // the video's bytes on the server
        std::string message;
    };
    const std::string plain = ModuleDownloader::kDownloadFailedMessage;
    const Case cases[] = {
        {"missing", {.status = 404, .only = kServedVideo}, kVideo, "404: Not Found"},
        {"server error", {.status = 500, .only = kServedVideo}, kVideo, "500: Internal Error"},
        {"connection cut", {.cutAfter = 1000, .only = kServedVideo}, kVideo, plain},
        {"longer than listed", {}, kVideo + "more", plain},
        {"not the listed content", {}, std::string(kVideo.size(), 'w'), plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        faulty.SetFaults(c.faults);
        WriteFile(outDir + "/" + kServedVideo, c.served);
        ASSERT_TRUE(Download(downloader, "dinosaur"));
        EXPECT_FALSE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
        EXPECT_FALSE(fs::exists(VideoPath()));
        EXPECT_FALSE(fs::exists(VideoPath() + ".abtmp"));
        EXPECT_TRUE(Find("Canvas/Modules/Module_dinosaur/Icon/DownloadIcon")->activeInHierarchy());
        // Each try that fails says so again, on the tile too.
        EXPECT_TRUE(Find("Canvas/Modules/Module_dinosaur/Failed")->activeInHierarchy());
        EXPECT_EQ(ShownMessage(), c.message);
        Find("Canvas/NoConnectionPanel")->SetActive(false);
    }
}

// The tile's bar follows the bytes: it grows, never falls, and stays until the batch has ended.
TEST_F(ModuleDownloaderFailureTest, TheTileShowsTheShareOfBytesReceivedUntilTheBatchEnds) {
    ServeAllThroughFaultyServer();
    // The video sends 1000 of its 5000 bytes, then nothing for 5 s, and the connection closes.
    faulty.SetFaults({.stallAfter = 1000, .only = kServedVideo});
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    LoadScene("DownloadManager");
    ASSERT_TRUE(RunUntil([&] { return !FindObjectOfType<DownloadManagerUI>()->progressText->text.empty(); }));
    int64_t batchBytes = 0;
    for (const auto& item : downloader->FindCategory("dinosaur")->items) batchBytes += item.size;
    const std::string tile = "Canvas/Modules/Module_dinosaur";
    GameObject* bar = Find(tile + "/Icon/ProgressBar");
    Image* fill = Find(tile + "/Icon/ProgressBar/Track/Fill")->GetComponent<Image>();
    Text* percent = Find(tile + "/Icon/ProgressBar/Percent")->GetComponent<Text>();

    // Runs the batch, checking the tile each frame while it runs; the last share shown.
    auto watchBatch = [&] {
        float shown = 0;
        downloader->Download("dinosaur");
        EXPECT_FALSE(Find(tile + "/Failed")->activeInHierarchy()) << "a new try clears the failure";
        EXPECT_TRUE(RunUntil(
            [&] {
                if (!downloader->isDownloading) return true;
                EXPECT_TRUE(bar->activeInHierarchy());
                EXPECT_GE(fill->fillAmount(), shown);
                shown = fill->fillAmount();
                EXPECT_LT(shown, 1.0f);
                EXPECT_EQ(percent->text, ModuleItem::PercentText(shown));
                return false;
            },
            20));
        return shown;
    };

    float stalled = watchBatch();
    // The bundles came whole and 1000 bytes of the video: the share of those, not more.
    float received = static_cast<float>(batchBytes - 4000) / static_cast<float>(batchBytes);
    EXPECT_NEAR(stalled, received, 0.01f);
    EXPECT_FALSE(bar->activeInHierarchy());
    EXPECT_TRUE(Find(tile + "/Failed")->activeInHierarchy());
    EXPECT_FALSE(Find(tile + "/Downloaded")->activeInHierarchy());

    faulty.SetFaults({});
    Find("Canvas/NoConnectionPanel")->SetActive(false);
    watchBatch();
    EXPECT_TRUE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
    EXPECT_FALSE(bar->activeInHierarchy());
    EXPECT_FALSE(Find(tile + "/Failed")->activeInHierarchy());
    EXPECT_TRUE(Find(tile + "/Downloaded")->activeInHierarchy());
    EXPECT_EQ(fill->fillAmount(), 1.0f);
    EXPECT_EQ(percent->text, "100%");
}

TEST_F(ModuleDownloaderFailureTest, AKillDuringAPlainFileLeavesNoPartOfItUnderItsName) {
    ServeAllThroughFaultyServer();
    // The video's transfer stops after 1000 bytes and stays open: the app is killed in the middle.
    faulty.SetFaults({.stallAfter = 1000, .only = kServedVideo});
    ChildProcess app;
    RunInChild(app, [&] {
        if (ModuleDownloader* downloader = StartDownloader()) downloader->Download("dinosaur");
        RunUntil([] { return false; }, 30);
    });
    ASSERT_GT(app.pid, 0);
    bool started = false;
    for (int i = 0; i < 1000 && !started; ++i) {
        started = fs::exists(VideoPath()) || fs::exists(VideoPath() + ".abtmp");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    app.Kill();
    ASSERT_TRUE(started) << "the video's download did not start";
    EXPECT_FALSE(fs::exists(VideoPath())) << "a part of the video under its own name";

    // The next run downloads it whole.
    RestartEngine();
    faulty.SetFaults({});
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    ASSERT_TRUE(Download(downloader, "dinosaur"));
    EXPECT_TRUE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
    EXPECT_EQ(ReadFile(VideoPath()), kVideo);
}

// A batch that fails while no download manager screen is open is told when one opens.
TEST_F(ModuleDownloaderFailureTest, AFailureWhileTheScreenIsClosedIsShownWhenItOpens) {
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    RouteThroughFaultyServer();
    ASSERT_TRUE(Download(downloader, "state"));

    LoadScene("DownloadManager");
    const std::string layoutMessage =
        Find("Canvas/NoConnectionPanel/Panel/Message")->GetComponent<Text>()->text;
    ASSERT_TRUE(RunUntil([&] { return ShownMessage().has_value(); }));
    EXPECT_EQ(ShownMessage(), "500: Internal Error");
    Find("Canvas/NoConnectionPanel")->SetActive(false);

    // The same panel says its own message again when it is about the network.
    DeviceService::set_internetReachability(NetworkReachability::NotReachable);
    Click("Canvas/Modules/Module_state/Icon/DownloadIcon");
    StepSeconds(0.5);
    EXPECT_EQ(ShownMessage(), layoutMessage);

    // Told once.
    LoadScene("DownloadManager");
    StepSeconds(1);
    EXPECT_EQ(ShownMessage(), std::nullopt);
}

// The hash list arrives but the platform manifest does not: the bundles are still checked, the
// module is not flagged, the screen says why, and the next try loads the manifest and finishes.
TEST_F(ModuleDownloaderFailureTest, AMissingPlatformManifestFailsTheBatchOnScreenUntilItArrives) {
    ServeAllThroughFaultyServer();
    faulty.SetFaults({.status = 500, .only = "QKAR/Android/Android"});
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    ASSERT_NE(AssetBundleManager::GetManifestLoadError(), "");

    LoadScene("DownloadManager");
    ASSERT_TRUE(Download(downloader, "state"));
    EXPECT_FALSE(ModuleDownloader::IsCategoryDownloaded("state"));
    ASSERT_TRUE(RunUntil([&] { return ShownMessage().has_value(); }));
    EXPECT_EQ(ShownMessage(), "500: Internal Error");
    // What did arrive was checked against the hash list and recorded with its real hash.
    EXPECT_EQ(ABCache::GetAssetBundleHash(AssetBundleManager::GetKey("state-data")).ToString(),
              PackedHash("state-data"));

    faulty.SetFaults({});
    Find("Canvas/NoConnectionPanel")->SetActive(false);
    // The tap asks for the manifest again before the download.
    Click("Canvas/Modules/Module_state/Icon/DownloadIcon");
    ASSERT_TRUE(RunUntil([&] { return Find("Canvas/DownloadPanel")->activeInHierarchy(); }));
    EXPECT_EQ(AssetBundleManager::GetManifestLoadError(), "");
    Click("Canvas/DownloadPanel/Panel/downloadButton");
    ASSERT_TRUE(RunUntil([&] { return downloader->isDownloading; }));
    ASSERT_TRUE(RunUntil([&] { return !downloader->isDownloading; }));
    EXPECT_TRUE(ModuleDownloader::IsCategoryDownloaded("state"));
}

TEST_F(ModuleDownloaderFailureTest, ABatchWithAFailedBundleLeavesTheCategoryNotDownloadedAndCanBeRetried) {
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    RouteThroughFaultyServer();
    std::string faultyKey = faulty.Url("/faulty/QKAR/Android/state-models");

    ASSERT_TRUE(Download(downloader, "state"));
    EXPECT_FALSE(ModuleDownloader::IsCategoryDownloaded("state"));
    EXPECT_FALSE(PlayerPrefs::HasKey("state"));
    EXPECT_NE(AssetBundleManager::GetLastErrors("state-models"), "");
    EXPECT_EQ(ABCache::GetAssetBundleState(faultyKey), AssetBundleState::None);
    EXPECT_EQ(downloader->targetCategory, "");
    EXPECT_EQ(AssetBundleManager::onComplete().GetListenerCount(), 0);

    faulty.SetFaults({});
    ASSERT_TRUE(Download(downloader, "state"));
    EXPECT_TRUE(ModuleDownloader::IsCategoryDownloaded("state"));
    EXPECT_EQ(ABCache::GetAssetBundleState(faultyKey), AssetBundleState::Done);
    EXPECT_EQ(faulty.FaultyRequestCount(), 2);
}

// "fonts" is not listed for "dinosaur"; its scene bundle cannot open without it.
TEST_F(ModuleDownloaderFailureTest, AFailedDependencyFailsTheBatchOfTheBundleThatNeedsIt) {
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    RouteThroughFaultyServer("fonts");
    ASSERT_TRUE(Download(downloader, "dinosaur"));
    EXPECT_NE(AssetBundleManager::GetLastErrors("fonts"), "");
    EXPECT_FALSE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
    EXPECT_EQ(downloader->pendingFailure, "500: Internal Error");
}

TEST_F(ModuleDownloaderFailureTest, AFailedBatchReturnsANeverDownloadedTileToItsDownloadIcon) {
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    RouteThroughFaultyServer();
    ModuleItem* tile = MakeTile("state");
    StepFrames(1);

    ASSERT_TRUE(Download(downloader, "state"));
    EXPECT_FALSE(tile->isDownloading);
    EXPECT_TRUE(tile->downloadIcon->activeSelf());
    EXPECT_FALSE(tile->downloadedIcon->activeSelf());
    EXPECT_EQ(downloader->targetItem, nullptr);

    faulty.SetFaults({});
    ASSERT_TRUE(Download(downloader, "state"));
    EXPECT_TRUE(tile->downloadedIcon->activeSelf());
    EXPECT_FALSE(tile->downloadIcon->activeSelf());
}

TEST_F(ModuleDownloaderTest, AKillJustAfterTheFlagIsStoredLeavesACategoryThatOpensOffline) {
    int signal[2];
    ASSERT_EQ(::pipe(signal), 0);
    ChildProcess app;
    RunInChild(app, [&] {
        ModuleDownloader* downloader = StartDownloader();
        if (!downloader) return;
        // The app is killed as soon as the flag is on disk, before anything later in the frame.
        engine->AddFrameHook(FramePhase::Render, [&] {
            if (!PlayerPrefs::HasKey("state")) return;
            char byte = 1;
            if (::write(signal[1], &byte, 1) == 1) ::pause();
        });
        downloader->Download("state");
        RunUntil([] { return false; }, 30);
    });
    ::close(signal[1]);
    bool flagged = ByteArrives(signal[0], 30);
    app.Kill();
    ::close(signal[0]);
    ASSERT_TRUE(flagged) << "the batch did not store its flag";

    RestartEngine();
    server.Stop();
    DeviceService::set_internetReachability(NetworkReachability::NotReachable);
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    ASSERT_TRUE(ModuleDownloader::IsCategoryDownloaded("state"));
    for (const char* bundle : {"state-data", "state-models"}) {
        SCOPED_TRACE(bundle);
        std::string key = AssetBundleManager::GetKey(bundle);
        EXPECT_EQ(ABCache::GetAssetBundleState(key), AssetBundleState::Done);
        EXPECT_EQ(ReadFile(ABCache::GetAssetBundleLocalPath(key)),
                  ReadFile(outDir + "/QKAR/Android/" + bundle));
    }
    auto asset = AssetBundleManager::LoadAssetAsync<TextAsset>("state-data", "ConfigStateSet");
    ASSERT_TRUE(RunUntil([&] { return asset->IsDone(); }));
    ASSERT_NE(asset->GetAsset<TextAsset>(), nullptr);
    EXPECT_EQ(asset->GetAsset<TextAsset>()->text, "<StateSet/>");
}

// The server is down when the app starts and answers again later, at the same address.
TEST_F(ModuleDownloaderTest, AStartWithoutTheServerDoesNotHoldDownloadsOnceItAnswers) {
    struct Case {
        const char* name;
        bool backBeforeTheScreenOpens;  // else only before a tile is tapped
    };
    for (const Case& c : {Case{"the screen opens", true}, Case{"a tile is tapped", false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        int port = server.Port();
        server.Stop();
        ModuleDownloader* downloader = StartDownloader();
        ASSERT_NE(downloader, nullptr);
        ASSERT_EQ(downloader->manifest->minialVersion, "-1");

        if (c.backBeforeTheScreenOpens) {
            ASSERT_TRUE(server.Start(outDir, port)) << server.error();
        }
        LoadScene("DownloadManager");
        auto* screen = FindObjectOfType<DownloadManagerUI>();
        ASSERT_TRUE(RunUntil([&] { return !screen->progressText->text.empty(); }));
        if (c.backBeforeTheScreenOpens) {
            EXPECT_EQ(downloader->manifest->minialVersion, "1.7.1");
            EXPECT_NE(AssetBundleManager::AssetBundleManifestObject(), nullptr);
        } else {
            ASSERT_TRUE(server.Start(outDir, port)) << server.error();
        }

        Click("Canvas/Modules/Module_dinosaur/Icon/DownloadIcon");
        ASSERT_TRUE(RunUntil([&] { return Find("Canvas/DownloadPanel")->activeInHierarchy(); }));
        EXPECT_FALSE(Find("Canvas/NoConnectionPanel")->activeInHierarchy());
        EXPECT_EQ(downloader->manifest->minialVersion, "1.7.1");
        EXPECT_NE(AssetBundleManager::AssetBundleManifestObject(), nullptr);
        Click("Canvas/DownloadPanel/Panel/downloadButton");
        ASSERT_TRUE(RunUntil([&] { return downloader->isDownloading; }));
        ASSERT_TRUE(RunUntil([&] { return !downloader->isDownloading; }));
        EXPECT_TRUE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
    }
}

TEST_F(ModuleDownloaderTest, TheBatchDrivesItsTileAndARunningBatchMovesToANewScreensTile) {
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    ModuleItem* other = MakeTile("dinosaur");
    ModuleItem* first = MakeTile("state");
    StepFrames(1);
    ASSERT_FALSE(first->downloadedIcon->activeSelf());

    downloader->Download("state");
    EXPECT_EQ(downloader->targetItem, first);
    EXPECT_TRUE(first->isDownloading);
    EXPECT_FALSE(first->downloadIcon->activeSelf());
    EXPECT_FALSE(other->isDownloading);

    // The screen is left and opened again while the batch runs: the new tile takes over.
    Object::DestroyImmediate(first->gameObject());
    ModuleItem* second = MakeTile("state");
    StepFrames(1);
    downloader->UpdateDownloadingStatusIfNeeds();
    EXPECT_EQ(downloader->targetItem, second);
    EXPECT_TRUE(second->isDownloading);

    ASSERT_TRUE(RunUntil([&] { return !downloader->isDownloading; }));
    EXPECT_TRUE(second->downloadedIcon->activeSelf());
    EXPECT_FALSE(second->processMark->activeSelf());
    EXPECT_EQ(second->processMark->GetComponent<Image>()->fillAmount(), 0.0f) << "progress reached 1";
    EXPECT_FALSE(other->downloadedIcon->activeSelf());

    // Idle: a new screen's tile is left alone.
    ModuleItem* third = MakeTile("dinosaur");
    StepFrames(1);
    downloader->UpdateDownloadingStatusIfNeeds();
    EXPECT_FALSE(third->isDownloading);
}

TEST_F(ModuleDownloaderFlags, TheCounterCountsTheFlaggedCategoriesOfTheTable) {
    GameObject* screen = GameObject::Create("DownloadManager", nullptr, true);
    auto* ui = screen->AddComponent<DownloadManagerUI>();
    GameObject* counter = GameObject::Create("Counter", nullptr, true);
    ui->progressText = counter->AddComponent<Text>();
    GameObject::Create("ModuleDownloader")->AddComponent<ModuleDownloader>();
    for (const char* key : {"dinosaur", "state", "weather", "obor"}) PlayerPrefs::SetInt(key, 1);
    PlayerPrefs::SetInt("pintu", 0);

    ModuleDownloader::Instance()->UpdateDownloadInfo();
    EXPECT_EQ(ui->progressText->text, "(3/22)");
}

TEST_F(ModuleDownloaderTest, WithTheServerDownTheBuiltInListStandsMarkedInvalid) {
    server.Stop();
    ModuleDownloader* downloader = StartDownloader();
    ASSERT_NE(downloader, nullptr);
    // The built-in text names a real version; the downloader marks it as not from the server.
    EXPECT_EQ(downloader->manifest->minialVersion, "-1");
    for (const std::string& key : CategoryType::GetAllTypes())
        EXPECT_NE(downloader->FindCategory(key), nullptr) << key;
    EXPECT_NE(downloader->FindCategory("OBOR"), nullptr);

    // Asked again with the server still down, the list bundle fails again: the built-in list.
    std::shared_ptr<ABManifest> answered;
    downloader->GetABManifest([&](std::shared_ptr<ABManifest> list) { answered = std::move(list); });
    ASSERT_TRUE(RunUntil([&] { return answered != nullptr; }));
    EXPECT_EQ(answered->minialVersion, "-1");

    downloader->Download("nosuchmodule");
    EXPECT_FALSE(downloader->isDownloading);
    EXPECT_FALSE(downloader->HasErrors());
}

TEST_F(ModuleDownloaderTest, TheStartSceneCarriesTheDownloaderAcrossSceneChanges) {
    LoadScene("Start");
    StepFrames(1);
    ModuleDownloader* downloader = ModuleDownloader::Instance();
    ASSERT_NE(downloader, nullptr);
    ASSERT_TRUE(RunUntil([&] { return downloader->manifest != nullptr; }));
    EXPECT_EQ(downloader->manifest->minialVersion, "1.7.1");
    LoadScene("AntiAddiction");
    StepFrames(1);
    EXPECT_EQ(ModuleDownloader::Instance(), downloader);
}

TEST(ModuleDownloaderNames, PlainFilesAreNamesWithAnExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"dinosaur-scene", false}, {"intro.mp4", true}, {"a.b.ogg", true},
        {"trailing.", false},      {"", false},         {"dir.v2/file", false},
    };
    for (auto [name, plain] : cases) EXPECT_EQ(ModuleDownloader::IsPlainFile(name), plain) << name;
}

TEST_F(ModuleDownloaderFlags, OnlyAStoredPositiveIntegerCountsAsDownloaded) {
    PlayerPrefs::SetInt("one", 1);
    PlayerPrefs::SetInt("two", 2);
    PlayerPrefs::SetInt("zero", 0);
    PlayerPrefs::SetInt("negative", -1);
    PlayerPrefs::SetString("text", "1");
    const std::pair<const char*, bool> cases[] = {
        {"one", true},       {"two", true},   {"zero", false},
        {"negative", false}, {"text", false}, {"missing", false},
    };
    for (auto [key, downloaded] : cases)
        EXPECT_EQ(ModuleDownloader::IsCategoryDownloaded(key), downloaded) << key;
}

}  // namespace
