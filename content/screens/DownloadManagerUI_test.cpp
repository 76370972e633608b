// The download manager screen as built from its document, with the module downloader pointed at a
// loopback port where nothing listens: the screen's own start-up finds no server, and each test
// then hands the downloader the module list it needs.
#include "content/screens/DownloadManagerUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "app/GlobalScript.h"
#include "app/SMFadeTransition.h"
#include "app/SMFadeTransitionAB.h"
#include "app/SceneListManager.h"
#include "app/ServiceSettings.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/config/CategoryType.h"
#include "content/downloads/ModuleDownloader.h"
#include "content/screens/HasNewPanelUI.h"
#include "content/screens/ModuleItem.h"
#include "content/screens/TileGrid.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/device/DeviceService.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

namespace {

const std::string kTiles = "Canvas/Modules/";

class DownloadManagerUITest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Port 1 on loopback: the connection is refused at once, so no test waits on a time-out.
        std::ofstream(dataDir + "/globe.conf") << "content-url = http://127.0.0.1:1/QKAR\n";
        ServiceSettings::Current().Reload();
        // Seen already, so that it covers no tile; its own test clears this.
        PlayerPrefs::SetInt(DownloadManagerUI::LONG_PRESS_HINT_KEY, 1);
    }

    // The downloader as the first scene leaves it, then the screen, whose start-up is over once it
    // has written the counter.
    void OpenScreen() {
        GameObject::Create("ModuleDownloader")->AddComponent<ModuleDownloader>();
        StepFrames(1);
        downloader = ModuleDownloader::Instance();
        ASSERT_NE(downloader, nullptr);
        ReopenScreen();
    }

    // The screen again, as when the user comes back to it.
    void ReopenScreen() {
        LoadScene("DownloadManager");
        StepFrames(1);
        screen = FindObjectOfType<DownloadManagerUI>();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(RunUntil([&] { return !screen->progressText->text.empty(); }));
    }

    // A list from the server for one category, two bundles of 1024 bytes each.
    void SetModuleList(const std::string& minialVersion) {
        auto list = std::make_shared<ABManifest>();
        list->minialVersion = minialVersion;
        list->categories.push_back({"dinosaur", {{"dinosaur-scene", 1024}, {"dinosaur-data", 1024}}});
        downloader->manifest = list;
        // As if the server had answered: the platform manifest came with the list.
        AssetBundles::AssetBundleManager::set_ManifestLoadError("");
    }

    // A tap, then time for the button's press animation before its handler runs.
    void Tap(const std::string& path) {
        Click(path);
        StepSeconds(0.5);
    }

    bool Shown(const std::string& path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }

    ModuleItem* Tile(const std::string& category) {
        GameObject* go = Find(kTiles + "Module_" + category);
        return go ? go->GetComponent<ModuleItem>() : nullptr;
    }

    // A finger on the object's centre for `hold` seconds, then `after` seconds for what follows.
    // Unlike Click, it lands on whatever covers the object.
    void Press(const std::string& path, double hold = 1.2, double after = 1.5) {
        Vector2 at = EventSystem::ScreenCenterOf(Find(path));
        TouchDown(0, at);
        StepSeconds(hold);
        TouchUp(0, at);
        StepSeconds(after);
    }

    // Tiles with the "downloaded" mark or the "new" badge.
    int TilesShowingDownloaded() {
        int shown = 0;
        for (ModuleItem* item : FindObjectsOfType<ModuleItem>())
            shown += item->downloadedIcon->activeInHierarchy() || item->hasNewIcon->activeInHierarchy();
        return shown;
    }

    void SetReachability(NetworkReachability value) { DeviceService::set_internetReachability(value); }

    ModuleDownloader* downloader = nullptr;
    DownloadManagerUI* screen = nullptr;
};

TEST_F(DownloadManagerUITest, OneTilePerCategoryAndTheCounterOfDownloadedOnes) {
    for (const char* key : {"dinosaur", "state", "weather", "obor"}) PlayerPrefs::SetInt(key, 1);
    OpenScreen();

    std::vector<std::string> categories;
    for (ModuleItem* item : FindObjectsOfType<ModuleItem>(true)) {
        categories.push_back(item->category);
        // Each tile's picture is its own module's, in full colour (no tint over it).
        Image* picture = Find(kTiles + "Module_" + item->category + "/Icon")->GetComponent<Image>();
        ASSERT_TRUE(picture && picture->sprite) << item->category;
        EXPECT_EQ(picture->sprite->name, "ui/module-" + item->category);
        EXPECT_EQ(picture->color, Color(1, 1, 1, 1)) << item->category;
    }
    EXPECT_EQ(categories, CategoryType::GetAllTypes());
    // "obor" has a flag but no tile, and is not counted; the built-in "ourplanet" shows downloaded
    // without a flag, and is.
    EXPECT_EQ(screen->progressText->text, "(4/22)");
    EXPECT_EQ(screen->progressText->text, "(" + std::to_string(TilesShowingDownloaded()) + "/22)");

    ModuleItem* dinosaur = Tile("dinosaur");
    EXPECT_TRUE(Shown(kTiles + "Module_dinosaur/Downloaded"));
    EXPECT_FALSE(Shown(kTiles + "Module_dinosaur/Icon/DownloadIcon"));
    EXPECT_EQ(dinosaur->assetBundleName, "dinosaur-scene");
    EXPECT_FALSE(Shown(kTiles + "Module_aerospace/Downloaded"));
    EXPECT_TRUE(Shown(kTiles + "Module_aerospace/Icon/DownloadIcon"));
    EXPECT_TRUE(Shown(kTiles + "Module_aerospace/Icon/ProgressMark"));
}

// minialVersion against the app's 1.7.1, read as numbers without their dots.
TEST_F(DownloadManagerUITest, ForceUpdateOnlyWhenTheListNeedsANewerApp) {
    struct Case {
        const char* minialVersion;
        bool forceUpdate;
    };
    for (const Case& c : {Case{"1.7.2", true}, Case{"1.7.1", false}, Case{"1.6.9", false}}) {
        SCOPED_TRACE(c.minialVersion);
        TearDown();
        SetUp();
        OpenScreen();
        SetModuleList(c.minialVersion);
        Tap(kTiles + "Module_dinosaur/Icon/DownloadIcon");
        EXPECT_EQ(Shown("Canvas/ForceUpdatePanel"), c.forceUpdate);
        EXPECT_EQ(Shown("Canvas/DownloadPanel"), !c.forceUpdate);
    }
}

TEST_F(DownloadManagerUITest, TheOfferNamesTheModuleAndItsSize) {
    OpenScreen();
    SetModuleList("1.7.1");
    Tap(kTiles + "Module_dinosaur/Icon/DownloadIcon");
    ASSERT_TRUE(Shown("Canvas/DownloadPanel"));
    EXPECT_EQ(Find("Canvas/DownloadPanel/Panel/ModuleTitle")->GetComponent<Text>()->text, "恐龙世界");
    EXPECT_EQ(Find("Canvas/DownloadPanel/Panel/SizeText")->GetComponent<Text>()->text, "2.0 KB");

    // Closing leaves the tile as it was; accepting starts the batch and shows it on the tile.
    Tap("Canvas/DownloadPanel/Panel/closeButton");
    EXPECT_FALSE(Shown("Canvas/DownloadPanel"));
    EXPECT_FALSE(downloader->isDownloading);
    Tap(kTiles + "Module_dinosaur/Icon/DownloadIcon");
    Click("Canvas/DownloadPanel/Panel/downloadButton");
    ASSERT_TRUE(RunUntil([&] { return downloader->isDownloading; }));
    EXPECT_FALSE(Shown("Canvas/DownloadPanel"));
    EXPECT_TRUE(Tile("dinosaur")->isDownloading);
    EXPECT_FALSE(Shown(kTiles + "Module_dinosaur/Icon/DownloadIcon"));

    // Nothing answers on the content port: the batch fails and the tile offers the download again.
    ASSERT_TRUE(RunUntil([&] { return !downloader->isDownloading; }));
    EXPECT_FALSE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
    EXPECT_FALSE(Tile("dinosaur")->isDownloading);
    EXPECT_TRUE(Shown(kTiles + "Module_dinosaur/Icon/DownloadIcon"));
}

TEST_F(DownloadManagerUITest, CarrierDataWarnsBeforeTheOffer) {
    OpenScreen();
    SetModuleList("1.7.1");
    SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);

    Tap(kTiles + "Module_dinosaur/Icon/DownloadIcon");
    EXPECT_TRUE(Shown("Canvas/NetworkPanel"));
    EXPECT_FALSE(Shown("Canvas/DownloadPanel"));
    Tap("Canvas/NetworkPanel/Panel/CancelButton");
    EXPECT_FALSE(Shown("Canvas/NetworkPanel"));
    EXPECT_FALSE(Shown("Canvas/DownloadPanel"));

    Tap(kTiles + "Module_dinosaur/Icon/DownloadIcon");
    Tap("Canvas/NetworkPanel/Panel/downloadButton");
    EXPECT_FALSE(Shown("Canvas/NetworkPanel"));
    EXPECT_TRUE(Shown("Canvas/DownloadPanel"));
}

// The message panels a download tap can end on instead of the offer.
TEST_F(DownloadManagerUITest, DownloadTapsThatEndOnAMessage) {
    struct Case {
        const char* name;
        NetworkReachability reachability;
        const char* minialVersion;
        bool batchRunning;
        const char* panel;
    };
    const Case cases[] = {
        {"no network", NetworkReachability::NotReachable, "1.7.1", false, "Canvas/NoConnectionPanel"},
        // The reload finds no server either, so the built-in list stays.
        {"no list from the server", NetworkReachability::ReachableViaLocalAreaNetwork, "-1", false,
         "Canvas/NoConnectionPanel"},
        {"a batch already runs", NetworkReachability::ReachableViaLocalAreaNetwork, "1.7.1", true,
         "Canvas/OnlyOnePanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenScreen();
        SetModuleList(c.minialVersion);
        SetReachability(c.reachability);
        downloader->isDownloading = c.batchRunning;

        Click(kTiles + "Module_dinosaur/Icon/DownloadIcon");
        EXPECT_TRUE(RunUntil([&] { return Shown(c.panel); }));
        EXPECT_FALSE(Shown("Canvas/DownloadPanel"));
        Tap(std::string(c.panel) + "/Panel/closeButton");
        EXPECT_FALSE(Shown(c.panel));
        downloader->isDownloading = false;
    }
}

TEST_F(DownloadManagerUITest, LongPressOpensTheDeletePanelAndNotTheModule) {
    PlayerPrefs::SetInt("dinosaur", 1);
    OpenScreen();
    SetModuleList("1.7.1");
    Press(kTiles + "Module_dinosaur/Icon");
    EXPECT_TRUE(Shown("Canvas/DeleteModulePanel"));
    EXPECT_EQ(FindObjectOfType<SMTransition>(), nullptr);

    Tap("Canvas/DeleteModulePanel/Panel/deleteButton");
    EXPECT_FALSE(Tile("dinosaur")->isLongPressed);
    EXPECT_FALSE(Shown("Canvas/DeleteModulePanel"));
    EXPECT_FALSE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
    EXPECT_TRUE(Shown(kTiles + "Module_dinosaur/Icon/DownloadIcon"));
    EXPECT_FALSE(Shown(kTiles + "Module_dinosaur/Downloaded"));
    EXPECT_FLOAT_EQ(Find(kTiles + "Module_dinosaur/Icon/ProgressMark")->GetComponent<Image>()->fillAmount(),
                    1);
    EXPECT_EQ(screen->progressText->text, "(" + std::to_string(TilesShowingDownloaded()) + "/22)");
    EXPECT_EQ(screen->progressText->text, "(1/22)");
}

// WCAG contrast of two opaque colours.
double Contrast(const Color& a, const Color& b) {
    auto luminance = [](const Color& c) {
        auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    double l1 = luminance(a), l2 = luminance(b);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

TEST_F(DownloadManagerUITest, ADownloadingTileShowsItsPercentReadably) {
    OpenScreen();
    ModuleItem* tile = Tile("aerospace");
    const std::string bar = kTiles + "Module_aerospace/Icon/ProgressBar";
    EXPECT_FALSE(Shown(bar)) << "no bar before a download";
    tile->SetStateDownloading();
    EXPECT_TRUE(Shown(bar));
    tile->UpdateProgress(0.37f);
    EXPECT_EQ(Find(bar + "/Percent")->GetComponent<Text>()->text, "37%");
    EXPECT_FLOAT_EQ(Find(bar + "/Track/Fill")->GetComponent<Image>()->fillAmount(), 0.37f);

    // The backing is not quite opaque: readable whatever the picture under it.
    Color text = Find(bar + "/Percent")->GetComponent<Text>()->color;
    Color backing = Find(bar)->GetComponent<Image>()->color;
    for (const Color& picture : {Color(1, 1, 1), Color(0, 0, 0), Color(1, 1, 0)}) {
        Color seen(backing.r * backing.a + picture.r * (1 - backing.a),
                   backing.g * backing.a + picture.g * (1 - backing.a),
                   backing.b * backing.a + picture.b * (1 - backing.a));
        EXPECT_GE(Contrast(text, seen), 4.5);
    }

    // Whole percents rounded down: 100% only once everything has arrived.
    struct Case {
        float progress;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "0%"}, Case{0.999f, "99%"}, Case{1, "100%"}, Case{-0.5f, "0%"}, Case{3, "100%"}})
        EXPECT_EQ(ModuleItem::PercentText(c.progress), c.text) << c.progress;

    tile->SetDownloaded(true);
    EXPECT_FALSE(Shown(bar));
}

TEST_F(DownloadManagerUITest, LongPressOnADownloadingTileDoesNothing) {
    PlayerPrefs::SetInt("dinosaur", 1);
    OpenScreen();
    Tile("dinosaur")->SetStateDownloading();
    Press(kTiles + "Module_dinosaur/Icon", 1.2, 0.5);
    EXPECT_FALSE(Shown("Canvas/DeleteModulePanel"));
    EXPECT_EQ(FindObjectOfType<SMTransition>(), nullptr);
}

TEST_F(DownloadManagerUITest, TilesOpenTheirModules) {
    PlayerPrefs::SetInt("dinosaur", 1);
    OpenScreen();
    SetModuleList("1.7.1");

    // The native tile looks downloaded without a flag and opens its scene by name alone.
    EXPECT_TRUE(Shown(kTiles + "Module_ourplanet/Downloaded"));
    Tap(kTiles + "Module_ourplanet/Icon");
    auto* fade = FindObjectOfType<SMFadeTransition>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->screenId, "OurPlanet");
    EXPECT_EQ(FindObjectOfType<SMFadeTransitionAB>(), nullptr);
    Object::DestroyImmediate(fade->gameObject());

    Tap(kTiles + "Module_dinosaur/Icon");
    auto* fromBundle = FindObjectOfType<SMFadeTransitionAB>();
    ASSERT_NE(fromBundle, nullptr);
    EXPECT_EQ(fromBundle->assetBundleName, "dinosaur-scene");
    EXPECT_EQ(fromBundle->screenId, "Dinosaur");
}

TEST_F(DownloadManagerUITest, BackWithoutABackEntryGoesToStart) {
    OpenScreen();
    Tap("Canvas/Header/Back");
    auto* fade = FindObjectOfType<SMFadeTransition>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->screenId, "Start");
}

// Each panel closes on the back key as its own way out closes it; only with none open does the
// key leave the screen.
TEST_F(DownloadManagerUITest, TheBackKeyClosesTheOpenPanelBeforeLeaving) {
    struct Case {
        const char* panel;
        std::function<void()> open;
        std::function<void()> closedAsItsButtonDoes;
        bool downloaded = false;  // dinosaur: a downloaded tile offers deleting, not downloading
    };
    auto tapDownload = [&] { Tap(kTiles + "Module_dinosaur/Icon/DownloadIcon"); };
    bool nextTime = false;
    const Case cases[] = {
        {"Canvas/DownloadPanel", tapDownload, [&] { EXPECT_FALSE(downloader->isDownloading); }},
        {"Canvas/NetworkPanel",
         [&] {
             SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
             tapDownload();
         },
         [&] { EXPECT_FALSE(Shown("Canvas/DownloadPanel")); }},
        {"Canvas/NoConnectionPanel",
         [&] {
             SetReachability(NetworkReachability::NotReachable);
             tapDownload();
         },
         [] {}},
        {"Canvas/OnlyOnePanel",
         [&] {
             downloader->isDownloading = true;
             tapDownload();
         },
         [&] { downloader->isDownloading = false; }},
        {"Canvas/ForceUpdatePanel",
         [&] {
             SetModuleList("1.7.2");
             tapDownload();
         },
         [] {}},
        {"Canvas/DeleteModulePanel", [&] { Press(kTiles + "Module_dinosaur/Icon"); },
         [&] {
             EXPECT_FALSE(Tile("dinosaur")->isLongPressed);
             EXPECT_TRUE(ModuleDownloader::IsCategoryDownloaded("dinosaur"));
         },
         true},
        {"Canvas/HasNewPanel",
         [&] {
             screen->hasNewPanel->OnNextTimeClickCallback = [&] { nextTime = true; };
             screen->hasNewPanel->gameObject()->SetActive(true);
         },
         [&] { EXPECT_TRUE(nextTime); }},
        {"Canvas/LongPressHint", [&] { Find("Canvas/LongPressHint")->SetActive(true); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        TearDown();
        SetUp();
        if (c.downloaded) PlayerPrefs::SetInt("dinosaur", 1);
        GameObject::Create("GlobalScript")->AddComponent<GlobalScript>();
        // As the start screen's download button leaves it.
        SceneListManager::AddBackFor("DownloadManager", "Start");
        OpenScreen();
        SetModuleList("1.7.1");
        SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        c.open();
        ASSERT_TRUE(RunUntil([&] { return Shown(c.panel); }));

        PressKey(KeyCode::Escape);
        EXPECT_FALSE(Shown(c.panel));
        c.closedAsItsButtonDoes();
        StepFrames(2);
        EXPECT_EQ(FindObjectOfType<SMTransition>(), nullptr);
        EXPECT_EQ(SceneManager::GetActiveSceneName(), "DownloadManager");

        PressKey(KeyCode::Escape);
        auto* fade = FindObjectOfType<SMFadeTransition>();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->screenId, "Start");
    }
}

TEST_F(DownloadManagerUITest, TheBackKeyClosesTheTopmostOfTwoPanels) {
    GameObject::Create("GlobalScript")->AddComponent<GlobalScript>();
    OpenScreen();
    Find("Canvas/DownloadPanel")->SetActive(true);
    Find("Canvas/NoConnectionPanel")->SetActive(true);
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown("Canvas/NoConnectionPanel"));
    EXPECT_TRUE(Shown("Canvas/DownloadPanel"));
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown("Canvas/DownloadPanel"));
    EXPECT_EQ(FindObjectOfType<SMTransition>(), nullptr);
}

// Once, on the first visit with a module a long press can delete; a tap anywhere closes it.
TEST_F(DownloadManagerUITest, TheLongPressHintShowsOnceAModuleCanBeDeleted) {
    PlayerPrefs::DeleteKey(DownloadManagerUI::LONG_PRESS_HINT_KEY);
    // Only the built-in tile looks downloaded: it has nothing to delete.
    OpenScreen();
    EXPECT_FALSE(Shown("Canvas/LongPressHint"));
    EXPECT_FALSE(PlayerPrefs::HasKey(DownloadManagerUI::LONG_PRESS_HINT_KEY));

    PlayerPrefs::SetInt("dinosaur", 1);
    ReopenScreen();
    ASSERT_TRUE(Shown("Canvas/LongPressHint"));
    EXPECT_EQ(Find("Canvas/LongPressHint/Panel/Message")->GetComponent<Text>()->text, "长按可以删除模块");
    // A tap on the back button's spot lands on the hint, which goes; the screen stays.
    Press("Canvas/Header/Back", 0.05, 0.5);
    EXPECT_FALSE(Shown("Canvas/LongPressHint"));
    EXPECT_EQ(FindObjectOfType<SMTransition>(), nullptr);

    ReopenScreen();
    EXPECT_FALSE(Shown("Canvas/LongPressHint"));
}

// The tile grid on the window sizes the app meets.
struct Box {
    float left, bottom, right, top;
};

// Where a rectangle lands on the screen (screen-space canvas: world units are pixels).
Box OnScreen(GameObject* go) {
    Vector3 c[4];
    static_cast<RectTransform*>(go->transform())->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

std::vector<GameObject*> TilesOf(GameObject* grid) {
    std::vector<GameObject*> tiles;
    for (int i = 0; i < grid->transform()->childCount(); ++i)
        tiles.push_back(grid->transform()->GetChild(i)->gameObject());
    return tiles;
}

TEST_F(DownloadManagerUITest, TilesFitEveryWindowAndTheRowsScrollIntoView) {
    OpenScreen();
    GameObject* modules = Find("Canvas/Modules");
    ASSERT_TRUE(modules);
    auto* grid = modules->GetComponent<TileGrid>();
    ASSERT_TRUE(grid);
    struct Row {
        int width, height, columns;
    };
    // The reference 1920x1080 holds eight columns; 800x600 and a portrait window fewer.
    const Row rows[] = {{1920, 1080, 8}, {1280, 720, 8}, {800, 600, 6}, {720, 1000, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        Screen::SetResolution(r.width, r.height);
        StepFrames(2);
        EXPECT_EQ(grid->columns(), r.columns);
        std::vector<GameObject*> tiles = TilesOf(modules);
        ASSERT_EQ(tiles.size(), 22u);
        float header = OnScreen(Find("Canvas/Header")).bottom;
        Box back = OnScreen(Find("Canvas/Header/Back"));
        EXPECT_GE(back.left, 0);
        EXPECT_LE(back.top, r.height);
        float lowest = 1e9f;
        for (size_t i = 0; i < tiles.size(); ++i) {
            Box a = OnScreen(tiles[i]);
            EXPECT_GE(a.left, 0) << tiles[i]->name;
            EXPECT_LE(a.right, r.width) << tiles[i]->name;
            EXPECT_LE(a.top, header + 1) << tiles[i]->name << " starts under the header";
            EXPECT_GE(a.right - a.left, 100) << tiles[i]->name << " is too small to read";
            lowest = std::min(lowest, a.bottom);
            for (size_t j = i + 1; j < tiles.size(); ++j) {
                Box b = OnScreen(tiles[j]);
                bool apart = a.right <= b.left + 0.5f || b.right <= a.left + 0.5f ||
                             a.top <= b.bottom + 0.5f || b.top <= a.bottom + 0.5f;
                EXPECT_TRUE(apart) << tiles[i]->name << " overlaps " << tiles[j]->name;
            }
        }
        // Scrolled to the end, the last row is on the screen; back at the top, the first row is.
        auto* scroll = modules->GetComponent<ScrollRect>();
        ASSERT_TRUE(scroll);
        scroll->set_verticalNormalizedPosition(0);
        StepFrames(1);
        float bottomNow = 1e9f;
        for (GameObject* t : tiles) bottomNow = std::min(bottomNow, OnScreen(t).bottom);
        EXPECT_GE(bottomNow, -1.0f);
        if (lowest < 0) {
            EXPECT_GT(bottomNow, lowest) << "the rows below the window do not scroll up";
        }
        scroll->set_verticalNormalizedPosition(1);
        StepFrames(1);
        EXPECT_LE(OnScreen(tiles.front()).top, header + 1);
    }
}

// A tile taken away (inactive) leaves no hole: the next one takes the first place.
TEST_F(DownloadManagerUITest, InactiveTilesLeaveNoGap) {
    OpenScreen();
    GameObject* modules = Find("Canvas/Modules");
    auto* grid = modules->GetComponent<TileGrid>();
    ASSERT_TRUE(grid);
    std::vector<GameObject*> tiles = TilesOf(modules);
    tiles[0]->SetActive(false);
    StepFrames(1);
    Box first = OnScreen(tiles[1]);
    for (size_t i = 2; i < tiles.size(); ++i) {
        Box other = OnScreen(tiles[i]);
        EXPECT_TRUE(other.top < first.top - 1 || other.left > first.left) << tiles[i]->name;
    }
    EXPECT_EQ(grid->columns() * (grid->rows() - 1) < 21, true);
}

}  // namespace
