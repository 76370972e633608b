// The edition overlay as built from its document, opened on top of whatever is loaded, driven by
// taps through the event system.
#include "ar/SkuSelectionUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ar/ARDataDownloaderUI.h"
#include "ar/ARDataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

namespace {

// Object paths within the overlay scene. Those ending in a slash are prefixes: kTiles + "HLQ"
// names the HLQ button of the short list, kList + "HLQ" its counterpart in the full list.
const std::string kPanel = "SkuSelectionCanvas/MainPanel/";
const std::string kTiles = kPanel + "PrimaryList/";
const std::string kList = "SkuSelectionCanvas/manualSelectionPanel/Scroll/ItemContent/";
const std::string kOk = "SkuSelectionCanvas/ConfirmDialog/Card/Ok";
const std::string kCancel = "SkuSelectionCanvas/ConfirmDialog/Card/Cancel";

class SkuSelectionUITest : public EngineFixture {
protected:
    // Opens the overlay as the start screen does, with `stored` as the stored edition.
    void Open(const std::string& stored) {
        // An empty value leaves the preference unset, which is the state before a first choice.
        if (!stored.empty()) PlayerPrefs::SetString("EARTHTYPE", stored);
        // Callbacks are set before ShowAdditive, in the order the overlay expects of its openers.
        SkuSelectionUI::OnCompleted() = [this] { ++completions; };
        SkuSelectionUI::ShowAdditive();
        // Gives the scene time to load and Start time to fill the lists and marks that the tests
        // read.
        StepFrames(2);
        ui = FindObjectOfType<SkuSelectionUI>();
        ASSERT_NE(ui, nullptr) << "the overlay did not load";
    }

    // A tap, then time for a press animation before the handler runs.
    void Tap(const std::string& path) {
        Click(path);
        StepSeconds(0.5);
    }

    // Reads the dialog's own flag, the one SetShown switches.
    bool DialogShown() { return ui->ConfirmDialog->activeSelf(); }

    // Codes of the buttons showing their mark, over both lists.
    std::multiset<std::string> Marked() {
        // A multiset keeps duplicates: an edition in both lists is counted twice, so HLQ gives
        // {HLQ, HLQ}, while YWQ, found just in the full list, gives {YWQ}.
        std::multiset<std::string> marked;
        for (const auto* list : {&ui->primaryButtons, &ui->items})
            for (const Ref<Button>& button : *list) {
                Transform* mark = button->transform()->Find("Selected");
                if (mark && mark->gameObject()->activeSelf()) marked.insert(button->gameObject()->name);
            }
        return marked;
    }

    // The three files that make a downloaded edition's data exist.
    void WriteSkuData(const std::string& sku) {
        // The folder has to exist first, because an ofstream does not create directories.
        std::filesystem::create_directories(ARDataManager::GetStorageFolder(sku));
        for (const std::string& path :
             {ARDataManager::GetSkuDataConfigPath(sku), ARDataManager::GetSkuDataXmlPath(sku),
              ARDataManager::GetSkuDataSetPath(sku)})
            std::ofstream(path) << "x";
    }

    // Null until Open has found the overlay, and no longer usable once the overlay has been
    // destroyed.
    SkuSelectionUI* ui = nullptr;
    int completions = 0;
};

TEST_F(SkuSelectionUITest, TheFullListHoldsEveryEditionCodeWithItsNameAndAMark) {
    Open("");
    std::set<std::string> expected;
    // SKUMap holds codes and dataset names alike, and the keys of SkuMap are the dataset names, so
    // removing those leaves the codes. By the tables that is 74 entries less 9, or 65 codes: 6
    // built in and 59 downloaded.
    for (const auto& [code, name] : ARDataManager::SKUMap())
        if (!ARDataManager::SkuMap().count(code)) expected.insert(code);
    // The comparison of sets further down would still pass if a code were missing from both the
    // table and the layout; these named codes guard against that.
    for (const std::string code : {"HLQ", "DQY", "ZZQ", "DXQ", "XKQ", "YWQ", "M7001AR"})
        EXPECT_TRUE(expected.count(code)) << code << " is missing from the edition table";

    std::set<std::string> listed;
    for (const Ref<Button>& button : ui->items) {
        const std::string code = button->gameObject()->name;
        // insert reports false for a code already seen. Without this check the set would swallow
        // duplicates unnoticed.
        EXPECT_TRUE(listed.insert(code).second) << code << " is listed twice";
        // Passing true matters here, since the full list is hidden when the overlay opens.
        Text* label = button->GetComponentInChildren<Text>(true);
        ASSERT_NE(label, nullptr) << code;
        EXPECT_EQ(label->text, ARDataManager::GetSkuName(code));
        EXPECT_NE(button->transform()->Find("Selected"), nullptr) << code;
    }
    EXPECT_EQ(listed, expected);

    std::vector<std::string> shortList;
    for (const Ref<Button>& button : ui->primaryButtons) shortList.push_back(button->gameObject()->name);
    // Compared as vectors, so the order of the short list counts too.
    EXPECT_EQ(shortList, (std::vector<std::string>{"HLQ", "DQY", "ZZQ", "M7001AR"}));
}

// An edition's button shows the same picture as its start-screen icon template, in both lists;
// an edition without a template shows no picture rather than another edition's.
TEST_F(SkuSelectionUITest, EveryEditionWithAnIconTemplateShowsThatPictureInBothLists) {
    Open("");
    std::vector<Ref<Button>> buttons = ui->items;
    buttons.insert(buttons.end(), ui->primaryButtons.begin(), ui->primaryButtons.end());
    int pictured = 0;
    for (const Ref<Button>& button : buttons) {
        const std::string code = button->gameObject()->name;
        SCOPED_TRACE(code);
        auto iconTemplate = Resources::Load<TemplateAsset>("SKUIcons/" + code);
        Transform* icon = button->transform()->Find("Icon");
        // Picture and template must be both present or both absent.
        ASSERT_EQ(icon != nullptr, iconTemplate != nullptr);
        if (!icon) continue;
        ++pictured;
        // The template is built for a moment just to read the sprite it would show.
        GameObject* built = Instantiate(iconTemplate);
        ASSERT_NE(built, nullptr);
        Image* expected = built->GetComponent<Image>();
        Image* shown = icon->gameObject()->GetComponent<Image>();
        ASSERT_TRUE(expected && expected->sprite && shown && shown->sprite);
        // Sprites are compared by name, so two separately loaded copies of one picture still
        // match.
        EXPECT_EQ(shown->sprite->name, expected->sprite->name);
        // Removed at once, so that the built icons do not pile up while the loop runs.
        Object::DestroyImmediate(built);
    }
    // The seven editions with a picture, once in the full list and four of them in the short one.
    EXPECT_EQ(pictured, 7 + 4);
}

// What a stored value marks, and that pressing the marked edition again asks nothing.
struct StoredCase {
    std::string stored;
    std::string marked;  // the code whose buttons carry the mark; empty: none
};

// GoogleTest finds this function by its name and uses it to print the parameter in failure
// messages.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << "stored '" << c.stored << "' marks '" << c.marked << "'";
}

// Adds a parameter to the fixture, so Open, Tap and Marked are available in the TEST_P bodies.
class SkuSelectionStoredTest : public SkuSelectionUITest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(SkuSelectionStoredTest, MarksTheStoredEditionAndItsOwnButtonsOpenNoDialog) {
    const StoredCase& c = GetParam();
    Open(c.stored);
    // The stored text is kept as it was, even where the marks follow a different code.
    EXPECT_EQ(ui->selectedSku, c.stored);
    std::multiset<std::string> expected;
    if (!c.marked.empty()) {
        // The short list's four are also in the full list.
        expected.insert(c.marked);
        // These four are the short list's codes, so a second mark is expected for them: "Globe32"
        // gives {DQY, DQY}, "XKQ" just {XKQ}.
        if (c.marked == "HLQ" || c.marked == "DQY" || c.marked == "ZZQ" || c.marked == "M7001AR")
            expected.insert(c.marked);
    }
    EXPECT_EQ(Marked(), expected);
    // With nothing marked there is no button of the chosen edition to press.
    if (c.marked.empty()) return;

    // Editions such as XKQ have no tile in the short list, so this half is skipped for them.
    if (Find(kTiles + c.marked)) {
        Tap(kTiles + c.marked);
        EXPECT_FALSE(DialogShown());
    }
    // The full list must be open before its buttons can be tapped.
    Tap(kPanel + "SelectEarthBtn");
    ASSERT_TRUE(ui->manualSelectionPanel->activeSelf());
    Tap(kList + c.marked);
    EXPECT_FALSE(DialogShown());
    // Opening the overlay and pressing the marked edition does not rewrite an old name: "Globe32"
    // stays and is not turned into "DQY".
    EXPECT_EQ(PlayerPrefs::GetString("EARTHTYPE"), c.stored);
}

// Covers a code in both lists, one in the full list alone, three old dataset names, no stored
// value and an unknown one.
INSTANTIATE_TEST_SUITE_P(Stored, SkuSelectionStoredTest,
                         ::testing::Values(StoredCase{"DQY", "DQY"}, StoredCase{"XKQ", "XKQ"},
                                           StoredCase{"Globe32", "DQY"}, StoredCase{"DemoGlobe_v1", "HLQ"},
                                           StoredCase{"PoliticalGlobe", "ZZQ"}, StoredCase{"", ""},
                                           StoredCase{"NOSUCH", ""}),
                         [](const auto& info) {
                             // Test names must not be empty, hence the substitute for the case
                             // with no stored value.
                             return info.param.stored.empty() ? std::string("Nothing") : info.param.stored;
                         });

// Editions whose data is at hand: confirming one keeps it at once.
class SkuSelectionAtHandTest : public SkuSelectionUITest,
                               public ::testing::WithParamInterface<std::string> {};

TEST_P(SkuSelectionAtHandTest, ConfirmingStoresAtOnceAndCompletesOnce) {
    const std::string sku = GetParam();
    // Files are needed just for the downloaded edition; a built-in one passes without them.
    if (!ARDataManager::IsBuiltInSKU(sku)) WriteSkuData(sku);
    Open("HLQ");
    SkuSelectionUI::source() = FromSource::Main;

    Tap(kTiles + sku);
    ASSERT_TRUE(DialogShown());
    EXPECT_NE(ui->ConfirmText->text.find("「" + ARDataManager::GetSkuName(sku) + "」"), std::string::npos)
        << ui->ConfirmText->text;
    Tap(kOk);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(PlayerPrefs::GetString("EARTHTYPE"), sku);
    // Both parameters are in the short list as well, so each is marked twice.
    EXPECT_EQ(Marked(), (std::multiset<std::string>{sku, sku}));
    EXPECT_EQ(completions, 1);
    // With the data at hand, the downloader scene must not have been loaded.
    EXPECT_EQ(SceneManager::GetSceneByName("ARDataDownloader"), nullptr);

    // The completion ran once and was cleared: a second choice does not run it again.
    Tap(kTiles + "ZZQ");
    Tap(kOk);
    EXPECT_EQ(PlayerPrefs::GetString("EARTHTYPE"), "ZZQ");
    EXPECT_EQ(completions, 1);
}

// One parameter for each half of the condition in OnOkClick: DQY is built in, M7001AR counts
// through its files.
INSTANTIATE_TEST_SUITE_P(AtHand, SkuSelectionAtHandTest, ::testing::Values("DQY", "M7001AR"));

TEST_F(SkuSelectionUITest, ConfirmingAnEditionWithoutDataHandsOverToTheDownloader) {
    Open("HLQ");
    SkuSelectionUI::source() = FromSource::Active;

    Tap(kTiles + "M7001AR");
    Tap(kOk);
    // Lets the downloader scene load before it is looked up.
    StepFrames(2);
    EXPECT_FALSE(DialogShown());
    EXPECT_NE(SceneManager::GetSceneByName("ARDataDownloader"), nullptr);
    EXPECT_EQ(ARDataDownloaderUI::SKU(), "M7001AR");
    EXPECT_EQ(ARDataDownloaderUI::Source(), FromSource::Active);
    // Until the data has arrived, the stored value, the marks and the completion count stay as
    // they were.
    EXPECT_EQ(PlayerPrefs::GetString("EARTHTYPE"), "HLQ");
    EXPECT_EQ(Marked(), (std::multiset<std::string>{"HLQ", "HLQ"}));
    EXPECT_EQ(completions, 0);

    // The downloader's completion moves the marks and completes this overlay once.
    std::function<void()> done = ARDataDownloaderUI::OnUIComplete();
    // Checked first because calling an empty std::function throws.
    ASSERT_TRUE(done);
    done();
    EXPECT_EQ(Marked(), (std::multiset<std::string>{"M7001AR", "M7001AR"}));
    EXPECT_EQ(completions, 1);
    // Running the callback again sets the same marks, but the completion was cleared by the first
    // run, so the count stays at 1.
    done();
    EXPECT_EQ(completions, 1);
}

TEST_F(SkuSelectionUITest, CancelLeavesTheMarksAndTheStoredValue) {
    Open("Globe32");
    Tap(kTiles + "ZZQ");
    ASSERT_TRUE(DialogShown());
    Tap(kCancel);
    EXPECT_FALSE(DialogShown());
    // The marks still follow the stored "Globe32", which stands for DQY.
    EXPECT_EQ(Marked(), (std::multiset<std::string>{"DQY", "DQY"}));
    EXPECT_EQ(PlayerPrefs::GetString("EARTHTYPE"), "Globe32");
    // Cancel has emptied the slot, which is why the count is still 0 at the end of this test.
    EXPECT_FALSE(SkuSelectionUI::OnCompleted());

    // Without its completion the next confirmed choice still stores.
    Tap(kTiles + "HLQ");
    Tap(kOk);
    EXPECT_EQ(PlayerPrefs::GetString("EARTHTYPE"), "HLQ");
    EXPECT_EQ(completions, 0);
}

TEST_F(SkuSelectionUITest, TheFullListOpensAndClosesAndItsButtonsAskToo) {
    Open("HLQ");
    EXPECT_FALSE(ui->manualSelectionPanel->activeSelf());
    Tap(kPanel + "SelectEarthBtn");
    EXPECT_TRUE(ui->manualSelectionPanel->activeSelf());
    Tap(kList + "YWQ");
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(ui->toBeSelectedSKU, "YWQ");
    Tap(kOk);
    EXPECT_EQ(PlayerPrefs::GetString("EARTHTYPE"), "YWQ");
    // One mark, since YWQ has no tile in the short list.
    EXPECT_EQ(Marked(), (std::multiset<std::string>{"YWQ"}));
    // Confirming closes the dialog but leaves the full list open, so Back is still there to be
    // tapped.
    Tap("SkuSelectionCanvas/manualSelectionPanel/Back");
    EXPECT_FALSE(ui->manualSelectionPanel->activeSelf());
}

TEST_F(SkuSelectionUITest, CloseRunsOnCloseAndDestoryUIRemovesTheOverlay) {
    SkuSelectionUI::DestoryUI();  // none open: nothing happens
    StepFrames(1);

    int closes = 0;
    // Destroys the overlay from within its own Close handler, as an opener would.
    SkuSelectionUI::OnClose() = [&] {
        ++closes;
        SkuSelectionUI::DestoryUI();
    };
    Open("HLQ");
    Tap(kPanel + "Close");
    EXPECT_EQ(closes, 1);
    // One frame for the destruction and the unloading of the scene to take effect.
    StepFrames(1);
    // Component, canvas and scene are checked separately, since destroying the object alone would
    // leave an empty scene loaded.
    EXPECT_EQ(FindObjectOfType<SkuSelectionUI>(true), nullptr);
    EXPECT_EQ(Find("SkuSelectionCanvas"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("SkuSelection"), nullptr);
    SkuSelectionUI::DestoryUI();
    StepFrames(1);
    // DestoryUI does not run OnClose, so the count remains 1 after the extra call.
    EXPECT_EQ(closes, 1);
}

}  // namespace
