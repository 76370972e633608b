/*
 * Drives the real overlay scene in a test engine against an HTTP server on the same machine. The
 * fixture points the content address at that server through globe.conf; a test then puts a package
 * there or leaves it out, opens the overlay, presses its buttons and steps frames until the panels
 * change. Results are read from the panels, the collected log, the files in the data folder and
 * the server's list of requests. A test that changes the address later has to reload the settings
 * before it presses download, because the fixture has already caused them to be read.
 */
#include "ar/ARDataDownloaderUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/Constants.h"
#include "app/ServiceSettings.h"
#include "ar/ARDataManager.h"
#include "ar/TestPackage.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scenario/Gestures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

namespace fs = std::filesystem;

// Serves both the failure messages and the names of the parameterized tests, which gtest restricts
// to letters, digits and underscores.
static const char* SourceName(FromSource s) {
    return s == FromSource::Main ? "Main" : s == FromSource::Active ? "Active" : "None";
}
// Gtest finds this by argument-dependent lookup, so it stands in the global namespace and not in
// the unnamed one below.
void PrintTo(FromSource s, std::ostream* os) {
    *os << SourceName(s);
}

namespace {

const char* const kHome = "ARDataDownloaderCanvas/HomePanel";
const char* const kDownloading = "ARDataDownloaderCanvas/DownloadingPanel";
const char* const kCompleted = "ARDataDownloaderCanvas/CompletedPanel";

// Each test gets its own server folder, data folder and log text, so no package or edition carries
// over to the next test.
class ARDataDownloaderUITest : public EngineFixture {
protected:
    void SetUp() override {
        // The base comes first, because the steps below already use the data folder and the
        // engine.
        EngineFixture::SetUp();
        server.ServeFolder(content.path);
        fs::create_directories(dataDir);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the next line reads the address.
        std::ofstream(dataDir + "/globe.conf") << "content-url = " << server.Url("/files/QKAR") << "\n";
        // Stops the test at once if the setting did not take effect; otherwise the downloads would
        // go to some other address and the failures would mislead.
        ASSERT_EQ(Constants::AR_DATA_URL(), server.Url("/files/QKAR/Data"));
        // Gathers every message in one string, which lets a test look for a part of a line without
        // knowing when it was logged.
        engine->Log().Subscribe(
            [this](const std::string& m, const std::string&, LogType) { logs += m + "\n"; });
    }

    // Puts the package where the overlay will ask for it: the edition M7001AR is requested as
    // QKAR/Data/M7001AR.k. A second call for the same edition replaces the file.
    void Serve(const std::string& sku, const std::vector<uint8_t>& package) {
        fs::create_directories(content.path + "/QKAR/Data");
        std::ofstream out(content.path + "/QKAR/Data/" + sku + ".k", std::ios::binary);
        out.write(reinterpret_cast<const char*>(package.data()),
                  static_cast<std::streamsize>(package.size()));
    }

    // Opens the overlay and runs its first frames; null (with a failure) when it did not open.
    ARDataDownloaderUI* Open(FromSource source, const std::string& sku, bool force = false,
                             std::function<void()> onComplete = nullptr) {
        // An expectation rather than an assertion, since an assertion cannot leave a function that
        // returns a value. The callers assert on the returned pointer instead.
        EXPECT_TRUE(
            ARDataDownloaderUI::ShowARDataDownloaderIfNeeds(source, sku, std::move(onComplete), force));
        StepFrames(2);
        auto* ui = FindObjectOfType<ARDataDownloaderUI>();
        EXPECT_NE(ui, nullptr);
        return ui;
    }

    // False for an object that does not exist as well as for a hidden one, so it can be asked at
    // any stage.
    bool Shown(const char* path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    // Names every visible panel, so one comparison also proves that the others are hidden. Home
    // and downloading end in a space: home alone gives "home ", home with completed gives "home
    // completed".
    std::string PanelsShown() {
        return std::string(Shown(kHome) ? "home " : "") + (Shown(kDownloading) ? "downloading " : "") +
               (Shown(kCompleted) ? "completed" : "");
    }

    // When this returns the handler has run, so the home panel seen afterwards means a finished
    // failure and not the state before the press.
    void PressDownload() {
        Click("OkToDownload");
        StepSeconds(0.3);  // the press animation runs before the handler
    }

    // Needs an open overlay, since the lookup is not checked for null. It is also used while the
    // home panel is hidden.
    std::string MessageText() {
        return Find("ARDataDownloaderCanvas/HomePanel/Message")->GetComponent<Text>()->text;
    }

    // Outlives the engine, whose network thread may still hold a connection to it.
    LoopbackHttpServer server;
    TempDir content;
    std::string logs;
};

TEST_F(ARDataDownloaderUITest, OpensOnlyWhenTheDataIsMissingAndRefusesCodesThatLeaveTheDataFolder) {
    // Three files with one letter each are enough here: the opening asks whether the data exists,
    // not whether it is usable.
    fs::create_directories(dataDir + "/.M7002AR");
    for (const char* f : {"app.json", "app.xml", "app.dat"}) std::ofstream(dataDir + "/.M7002AR/" + f) << "x";
    // The refused codes are all forced. Without that, a false answer could also mean that the
    // overlay was not needed.
    struct Case {
        std::string sku;
        bool force;
        bool opens;
    } cases[] = {
        {"HLQ", false, false},      // built in
        {"Globe32", false, false},  // a stored built-in dataset name
        {"M7002AR", false, false},  // downloaded before
        {"", true, false},
        {"..", true, false},
        {"../x", true, false},
        {"a\\b", true, false},
        {std::string("M7\0", 3), true, false},
        // Would change the request's path: a query, a fragment, an escape, a space.
        {"M7001AR?x", true, false},
        {"M7001AR#x", true, false},
        {"%2e%2e", true, false},
        {"M7001 AR", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sku);
        EXPECT_EQ(ARDataDownloaderUI::ShowARDataDownloaderIfNeeds(FromSource::Main, c.sku, nullptr, c.force),
                  c.opens);
    }
    // Gives a scene that was wrongly asked for the time to appear before its absence is checked.
    StepFrames(2);
    EXPECT_EQ(SceneManager::GetSceneByName("ARDataDownloader"), nullptr);
    EXPECT_EQ(ARDataDownloaderUI::Source(), FromSource::None) << "nothing was stored";
    EXPECT_NE(logs.find("[ARDataDownloaderUI] edition code '..' refused"), std::string::npos) << logs;
    // The code was built with an explicit length of 3 to keep its NUL, and the log has to show it
    // as a backslash and a zero.
    EXPECT_NE(logs.find("'M7\\0' refused"), std::string::npos) << logs;
    // Nothing was made beside the data folder, nor in it for a refused code.
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(dataDir)) made.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the comparison.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{".M7002AR", "globe.conf"}));
    EXPECT_TRUE(server.FileRequests().empty());
}

TEST_F(ARDataDownloaderUITest, OpensOnTopOfTheScreenAndCoversIt) {
    // A button of the screen below, where the overlay's backdrop lies.
    GameObject* canvas = GameObject::Create("ScreenCanvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    GameObject* below = GameObject::Create("Below", nullptr, true);
    below->transform()->SetParent(canvas->transform(), false);
    // Placed off the centre, so that the tap meets the overlay's backdrop and not one of its
    // buttons.
    static_cast<RectTransform*>(below->transform())->sizeDelta = {200, 100};
    static_cast<RectTransform*>(below->transform())->anchoredPosition = {-500, 300};
    below->AddComponent<Image>();
    int pressed = 0;
    below->AddComponent<Button>()->onClick.AddListener([&] { ++pressed; });

    // Not forced: the overlay opens because this edition is neither built in nor present in the
    // fresh data folder.
    ARDataDownloaderUI* ui = Open(FromSource::Main, "M7001AR");
    ASSERT_NE(ui, nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("ARDataDownloader"), nullptr);
    EXPECT_EQ(PanelsShown(), "home ");
    EXPECT_EQ(Find("ARDataDownloaderCanvas/HomePanel/SkuName")->GetComponent<Text>()->text, "M7001AR");
    EXPECT_EQ(MessageText(), "");
    EXPECT_EQ(ui->saveFolder, dataDir + "/.M7001AR");
    EXPECT_TRUE(fs::is_directory(ui->saveFolder)) << "the folder is made when the overlay opens";
    EXPECT_EQ(ARDataDownloaderUI::SKU(), "M7001AR");
    EXPECT_EQ(ARDataDownloaderUI::Source(), FromSource::Main);

    // Two signs that the overlay covers the screen: the tap answers with a non-empty text, and the
    // button's counter stays at 0.
    EXPECT_NE(Tap(below, [this] { StepFrames(1); }), "");
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(server.FileRequests().empty()) << "nothing is fetched before the user agrees";
}

TEST_F(ARDataDownloaderUITest, AForcedBuiltInEditionCompletesAfterAShortWaitWithoutTheNetwork) {
    // Forced, because a built-in edition would otherwise not open the overlay at all.
    ARDataDownloaderUI* ui = Open(FromSource::Main, "DQY", true);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(Find("ARDataDownloaderCanvas/HomePanel/SkuName")->GetComponent<Text>()->text, "经典地球仪");

    // Calls the handler directly, so no time of the press animation is mixed into the wait
    // measured below.
    ui->OnDownloadClick();
    EXPECT_EQ(PanelsShown(), "downloading ");
    // Eight frames at 60 per second make about 0.133 s, just under kBuiltinDelay of 0.141 s; the
    // ninth reaches 0.15 s and passes it.
    StepSeconds(0.125);  // 8 frames: not yet
    EXPECT_EQ(PanelsShown(), "downloading ");
    EXPECT_FLOAT_EQ(ui->currentProgress(), 0);
    StepFrames(1);  // 0.15 s
    EXPECT_EQ(PanelsShown(), "completed");
    EXPECT_FLOAT_EQ(ui->currentProgress(), 1);
    // The bar copies the progress value in the overlay's Update, so it may follow the value one
    // frame later.
    StepFrames(1);
    EXPECT_FLOAT_EQ(ui->Progress->fillAmount(), 1);
    EXPECT_TRUE(server.FileRequests().empty());
}

TEST_F(ARDataDownloaderUITest, DownloadsAndUnpacksWithTheBarBelow95PercentUntilTheDataIsThere) {
    std::vector<uint8_t> package = SamplePackage(1 << 20);
    Serve("M7001AR", package);
    ARDataDownloaderUI* ui = Open(FromSource::Main, "M7001AR");
    ASSERT_NE(ui, nullptr);
    EXPECT_FLOAT_EQ(ui->Progress->fillAmount(), 0);

    PressDownload();
    float highestBefore = 0;
    // The condition doubles as a probe: each time it is asked it records the highest value seen
    // while the data was still missing.
    ASSERT_TRUE(RunUntil(
        [&] {
            // Progress first: it is 1 only once the files are in place.
            float bar = ui->Progress->fillAmount();
            float progress = ui->currentProgress();
            // Read after the progress on purpose. The other way round, the worker could finish
            // between the two reads, and a progress of 1 would be counted against data noted as
            // missing.
            bool there = ARDataManager::IsSkuDataExists("M7001AR");
            if (!there) highestBefore = std::max({highestBefore, bar, progress});
            return Shown(kCompleted);
        },
        30))
        << PanelsShown() << logs;
    // The limit equals kDownloadShare: a complete transfer reports 1 and is shown as exactly 0.95,
    // hence less or equal.
    EXPECT_LE(highestBefore, 0.95f) << "the bar passed 95 % before the package was unpacked";
    EXPECT_EQ(PanelsShown(), "completed");
    EXPECT_FLOAT_EQ(ui->currentProgress(), 1);
    EXPECT_TRUE(ARDataManager::IsSkuDataExists("M7001AR"));
    // Compares the stored feature file with the size of the dataset that was packed, so a
    // shortened file would be noticed.
    EXPECT_EQ(fs::file_size(ARDataManager::GetSkuDataSetPath("M7001AR")),
              SampleDataset(1 << 20).features.size());
    EXPECT_FALSE(fs::exists(ARDataManager::GetPackageDownloadPath("M7001AR"))) << "the package file goes";
    // Exactly one request: the overlay neither repeats the download nor asks for another file.
    EXPECT_EQ(server.FileRequests(), std::vector<std::string>{"QKAR/Data/M7001AR.k"});
}

TEST_F(ARDataDownloaderUITest, AFailedDownloadReturnsHomeWithAMessageAndCanBeTriedAgain) {
    ARDataDownloaderUI* ui = Open(FromSource::Main, "M7003AR");
    ASSERT_NE(ui, nullptr);
    PressDownload();  // nothing served: 404
    ASSERT_TRUE(RunUntil([&] { return Shown(kHome); })) << PanelsShown();
    EXPECT_EQ(PanelsShown(), "home ");
    EXPECT_EQ(MessageText(), ARDataDownloaderUI::failedMessage);
    // BackHome sets the value to zero, so a new attempt does not begin with the bar of the failed
    // one.
    EXPECT_FLOAT_EQ(ui->currentProgress(), 0);
    EXPECT_NE(logs.find("[ARDataDownloaderUI] download of " + server.Url("/files/QKAR/Data/M7003AR.k") +
                        " failed: "),
              std::string::npos)
        << logs;
    EXPECT_NE(logs.find("404"), std::string::npos) << logs;
    EXPECT_FALSE(ARDataManager::IsSkuDataExists("M7003AR"));

    // The same overlay and the same address now succeed. This works only because the failure
    // cleared the busy flag, without which the second press would be ignored.
    Serve("M7003AR", SamplePackage());
    PressDownload();
    // The old message goes as soon as the new attempt starts, not when it ends.
    EXPECT_EQ(MessageText(), "");
    ASSERT_TRUE(RunUntil([&] { return Shown(kCompleted); })) << PanelsShown();
    EXPECT_TRUE(ARDataManager::IsSkuDataExists("M7003AR"));
}

TEST_F(ARDataDownloaderUITest, ABrokenPackageReturnsHomeAndLeavesNoPartOfAnEdition) {
    std::vector<uint8_t> broken = SamplePackage();
    // One missing byte at the end damages only the last section, so the log is expected to name
    // section 3, app.dat.
    broken.resize(broken.size() - 1);

    // No data before: the folder made on opening goes again.
    Serve("M7004AR", broken);
    ASSERT_NE(Open(FromSource::Main, "M7004AR"), nullptr);
    PressDownload();
    ASSERT_TRUE(RunUntil([&] { return Shown(kHome); })) << PanelsShown();
    EXPECT_EQ(MessageText(), ARDataDownloaderUI::failedMessage);
    EXPECT_NE(logs.find("cannot be unpacked: section 3 (app.dat)"), std::string::npos) << logs;
    EXPECT_FALSE(fs::exists(dataDir + "/.M7004AR"));
    // Unloads the scene directly instead of pressing the close button, so the close handler and
    // its clearing of files play no part in what the next half finds.
    ASSERT_TRUE(SceneManager::UnloadSceneAsync("ARDataDownloader"));
    StepFrames(2);

    // Complete data before, fetched again by force: it stays as it was.
    fs::create_directories(dataDir + "/.M7005AR");
    for (const char* f : {"app.json", "app.xml", "app.dat"})
        std::ofstream(dataDir + "/.M7005AR/" + f) << "old";
    Serve("M7005AR", broken);
    // Forced, because the edition's data exists and the overlay would otherwise stay closed.
    ASSERT_NE(Open(FromSource::Main, "M7005AR", true), nullptr);
    PressDownload();
    // The message is part of the condition because the home panel alone looks the same before a
    // download and after a failed one.
    ASSERT_TRUE(RunUntil([&] { return Shown(kHome) && MessageText() != ""; })) << PanelsShown();
    EXPECT_TRUE(ARDataManager::IsSkuDataExists("M7005AR"));
    std::ifstream in(dataDir + "/.M7005AR/app.dat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old");
    // The dot after the code matters: it matches anything made beside the edition's folder under a
    // longer name, while the folder .M7005AR itself does not match.
    for (const auto& e : fs::directory_iterator(dataDir))
        EXPECT_EQ(e.path().filename().string().find(".M7005AR."), std::string::npos)
            << "left behind: " << e.path();
}

// Packages that unpack, but whose files the app could not use, must not become the edition's data.
TEST_F(ARDataDownloaderUITest, APackageWithUnusableFilesIsNotTakenAsTheEdition) {
    const TestDataset dataset = SampleDataset();
    // Valid JSON without content, so the cases that use it get past app.json and fail at the file
    // they are about.
    const std::vector<uint8_t> json = Bytes(R"({"items":[]})");
    // Apart from the first case, each package has one unusable file and sound ones beside it,
    // which ties the expected message to that file.
    struct Case {
        const char* what;
        std::vector<uint8_t> package;
        const char* error;
    } cases[] = {
        {"all empty", MakePackage({TestSection{}, TestSection{}, TestSection{}}), "app.json is not JSON"},
        {"placement data not JSON",
         MakePackage({TestSection{Bytes("items"), 1}, TestSection{Bytes(dataset.xml), 2},
                      TestSection{dataset.features, 3}}),
         "app.json is not JSON"},
        {"description not XML",
         MakePackage(
             {TestSection{json, 1}, TestSection{Bytes("<Tracking"), 2}, TestSection{dataset.features, 3}}),
         "app.xml"},
        {"feature file empty",
         MakePackage({TestSection{json, 1}, TestSection{Bytes(dataset.xml), 2}, TestSection{{}, 3}}),
         "app.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case searches the log for its own error, and a line left from the case before could
        // satisfy it.
        logs.clear();
        Serve("M7006AR", c.package);
        ASSERT_NE(Open(FromSource::Main, "M7006AR"), nullptr);
        PressDownload();
        ASSERT_TRUE(RunUntil([&] { return Shown(kHome) && MessageText() != ""; })) << PanelsShown();
        EXPECT_EQ(MessageText(), ARDataDownloaderUI::failedMessage);
        // Cuts the file name out of the expected error: eight characters of "app.json is not JSON"
        // give app.json, while app.xml and app.dat have only seven and stay whole. The full error
        // is looked for separately below.
        EXPECT_NE(
            logs.find("cannot be unpacked: " + dataDir + "/.M7006AR/" + std::string(c.error).substr(0, 8)),
            std::string::npos)
            << logs;
        EXPECT_NE(logs.find(c.error), std::string::npos) << logs;
        EXPECT_FALSE(ARDataManager::IsSkuDataExists("M7006AR"));
        EXPECT_FALSE(fs::exists(dataDir + "/.M7006AR"));
        // The next case opens the same edition again and needs a new overlay, with its flags and
        // message at their initial values.
        ASSERT_TRUE(SceneManager::UnloadSceneAsync("ARDataDownloader"));
        StepFrames(2);
    }
    // Looked at after all cases, so a leftover of any of them shows here.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dataDir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"globe.conf"}) << "no staging folder, no package file";
}

// A server that sends a byte now and then never stalls, but the whole package has a time limit.
TEST_F(ARDataDownloaderUITest, ADripFeedingServerEndsInTheFailureMessageAfterThePackageLimit) {
    std::ofstream(dataDir + "/globe.conf") << "content-url = " << server.Url("/drip/100000/200/QKAR") << "\n";
    // The fixture has already read the address once, so the rewritten file counts only after a
    // reload.
    ServiceSettings::Current().Reload();
    ARDataDownloaderUI* ui = Open(FromSource::Main, "M7001AR");
    ASSERT_NE(ui, nullptr);
    // The stall limit stays at 30 seconds, beyond the 8 seconds waited below, so the timeout seen
    // here can only come from the limit on the whole package.
    EXPECT_EQ(ui->stallTimeout, 30);
    // Set before the press, because OnDownloadClick copies the limits into the downloader it
    // creates.
    ui->packageTimeout = 2;
    PressDownload();
    EXPECT_EQ(PanelsShown(), "downloading ");
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntil([&] { return Shown(kHome); }, 8)) << PanelsShown();
    // Measured on the real clock: well above the limit of 2 seconds to allow for a slow machine,
    // and far below the stall limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(MessageText(), ARDataDownloaderUI::failedMessage);
    EXPECT_NE(logs.find("failed: Request timeout"), std::string::npos) << logs;
    EXPECT_FALSE(fs::exists(ARDataManager::GetPackageDownloadPath("M7001AR")));
}

// The overlay is never a dead end: before the data is there, the close button and the back key
// leave it, stop the download, store nothing and uncover the screen it was opened from.
TEST_F(ARDataDownloaderUITest, TheCloseButtonAndTheBackKeyLeaveAtAnyPointBeforeTheDataIsThere) {
    // The three situations in which the close button is shown. Each is left once by the button and
    // once by the key, six cases in all.
    enum class Stage { Home, Downloading, Failed };
    struct Case {
        const char* what;
        Stage stage;
        bool backKey;
    } cases[] = {
        {"home, button", Stage::Home, false},
        {"home, back key", Stage::Home, true},
        {"downloading, button", Stage::Downloading, false},
        {"downloading, back key", Stage::Downloading, true},
        {"failed, button", Stage::Failed, false},
        {"failed, back key", Stage::Failed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The slow address keeps the transfer running while the overlay is closed. The plain one
        // has no package for this edition, so a press there ends in a failure.
        const std::string base = c.stage == Stage::Downloading ? "/drip/100000/200/QKAR" : "/files/QKAR";
        std::ofstream(dataDir + "/globe.conf") << "content-url = " << server.Url(base) << "\n";
        ServiceSettings::Current().Reload();
        int completions = 0;
        // Remembered before the overlay opens, to show afterwards that closing returned to the
        // same screen.
        const std::string below = SceneManager::GetActiveSceneName();
        // Opened as Active on purpose: completing from there would change the scene and store the
        // edition, so a close that took the completion path would be noticed.
        ARDataDownloaderUI* ui = Open(FromSource::Active, "M7007AR", false, [&] { ++completions; });
        ASSERT_NE(ui, nullptr);
        if (c.stage != Stage::Home) {
            PressDownload();  // nothing served at /files: it fails
            if (c.stage == Stage::Failed)
                ASSERT_TRUE(RunUntil([&] { return Shown(kHome) && MessageText() != ""; })) << PanelsShown();
            else
                ASSERT_EQ(PanelsShown(), "downloading ");
        }
        EXPECT_TRUE(Shown("ARDataDownloaderCanvas/CloseButton"));
        // The key is handled in the overlay's next Update, while the button's handler runs only
        // after the press animation and needs the extra time.
        if (c.backKey) {
            PressKey(KeyCode::Escape);
        } else {
            Click("ARDataDownloaderCanvas/CloseButton");
            StepSeconds(0.3);
        }
        StepFrames(2);
        EXPECT_EQ(SceneManager::GetSceneByName("ARDataDownloader"), nullptr);
        EXPECT_EQ(SceneManager::GetActiveSceneName(), below) << "no scene change";
        EXPECT_EQ(completions, 0);
        // The callback was neither run nor kept; a later opening cannot call it by accident.
        EXPECT_FALSE(ARDataDownloaderUI::OnUIComplete());
        EXPECT_FALSE(PlayerPrefs::HasKey(Constants::EARTHTYPE));
        // The stopped transfer lets go of its file on the network thread, which on a busy machine may
        // open it only after the stop: what counts is that nothing is left once it has finished.
        std::vector<std::string> left;
        // Fills the outer list on every try, so that the failure message can name what was still
        // there at the last one.
        auto clean = [&] {
            left.clear();
            for (const auto& e : fs::directory_iterator(dataDir))
                left.push_back(e.path().filename().string());
            return left == std::vector<std::string>{"globe.conf"};
        };
        EXPECT_TRUE(RunUntil(clean, 5))
            << "no edition folder, no package file; left: " << ::testing::PrintToString(left);
    }
}

TEST_F(ARDataDownloaderUITest, TheCloseButtonGivesWayToTheCompletionButtonOnceTheDataIsThere) {
    // No package is served for this edition; it reaches completion through the built-in wait
    // alone.
    ASSERT_NE(Open(FromSource::Main, "ZZQ", true), nullptr);
    PressDownload();
    StepSeconds(0.15);
    ASSERT_EQ(PanelsShown(), "completed");
    EXPECT_FALSE(Shown("ARDataDownloaderCanvas/CloseButton"));
    // The completion button has not been pressed, so the closing flag is still unset. It is the
    // visible completion panel that makes the overlay ignore the key.
    PressKey(KeyCode::Escape);
    StepFrames(2);
    EXPECT_EQ(PanelsShown(), "completed") << "the back key does not throw the data away";
}

// Who opened the overlay decides where the completion button leads.
class ARDataDownloaderCompletionTest : public ARDataDownloaderUITest,
                                       public ::testing::WithParamInterface<FromSource> {};

TEST_P(ARDataDownloaderCompletionTest, CompletionFollowsTheSource) {
    const FromSource source = GetParam();
    int completions = 0;
    // Forced and built in, which brings up the completion button without a download for each of
    // the three sources.
    ARDataDownloaderUI* ui = Open(source, "ZZQ", true, [&] { ++completions; });
    ASSERT_NE(ui, nullptr);
    PressDownload();
    StepSeconds(0.15);  // the built-in wait
    ASSERT_EQ(PanelsShown(), "completed");

    Click("OkToCompleted");
    StepSeconds(0.3);
    // Exactly one call for every source, None included, although None leads nowhere.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ARDataDownloaderUI::OnUIComplete()) << "the callback is cleared";
    StepSeconds(2.5);  // long enough for a scene change behind its fade

    switch (source) {
        case FromSource::Main:
            EXPECT_EQ(PlayerPrefs::GetString(Constants::EARTHTYPE), "ZZQ");
            EXPECT_EQ(SceneManager::GetSceneByName("ARDataDownloader"), nullptr);
            break;
        case FromSource::Active:
            EXPECT_EQ(PlayerPrefs::GetString(Constants::EARTHTYPE), "ZZQ");
            EXPECT_EQ(SceneManager::GetActiveSceneName(), "DownloadManager");
            EXPECT_EQ(SceneManager::GetSceneByName("ARDataDownloader"), nullptr);
            break;
        // With no source the overlay stays open and can be pressed again. The second press has to
        // end at the completion flag, so the counter stays at 1.
        case FromSource::None:
            EXPECT_FALSE(PlayerPrefs::HasKey(Constants::EARTHTYPE));
            EXPECT_NE(SceneManager::GetSceneByName("ARDataDownloader"), nullptr);
            Click("OkToCompleted");
            StepSeconds(0.3);
            EXPECT_EQ(completions, 1) << "once only";
            break;
    }
}

// The name generator makes the source readable in the test's name, where gtest would otherwise put
// an index.
INSTANTIATE_TEST_SUITE_P(Sources, ARDataDownloaderCompletionTest,
                         ::testing::Values(FromSource::Main, FromSource::Active, FromSource::None),
                         [](const auto& info) { return std::string(SourceName(info.param)); });

}  // namespace
