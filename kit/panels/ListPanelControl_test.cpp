/*
 * Exercises the list panel from its real template, with the test in the role of the owning module.
 * The provider and handler set in MakePanel feed the tabs and rows; clicked records the keys the
 * handler received and opened the rows pressed. Panels get their settings before the first stepped
 * frame, because Start reads them then, and TabStates and RowLabels read the result back from the
 * scene objects.
 */
#include "kit/panels/ListPanelControl.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/ButtonController.h"
#include "kit/panels/ListItem.h"
#include "kit/panels/PanelTestObjects.h"
#include "kit/panels/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

namespace {

RectTransform* RT(Transform* t) {
    return static_cast<RectTransform*>(t);
}

}  // namespace

// The list panel template under a canvas, owned as a module owns it: three continents as tabs, and
// a tab click that switches all tabs off and fills the list with that continent's countries.
class ListPanelControlTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        // Sits on the canvas, above the panel, where Start searches the parents for the controller
        // that serves the close button.
        canvas->AddComponent<ButtonController>();
        MakePanel();
    }

    void MakePanel() {
        GameObject* go = MakeFromTemplate("Prefabs/ListPanel", canvas->transform());
        ASSERT_NE(go, nullptr);
        panel = go->GetComponent<ListPanelControl>();
        ASSERT_NE(panel, nullptr);
        panel->TagsProvider = [] {
            return std::vector<ListPanelControl::TabItem>{
                {"asia", "亚洲"}, {"europe", "欧洲"}, {"africa", "非洲"}};
        };
        panel->onTagClick = [this](const std::string& key) {
            clicked.push_back(key);
            // Switches off the clicked tab as well; the tests below expect it to be on again once
            // the click is done.
            for (Tag* tag : panel->Tags()) tag->set_IsOn(false);
            panel->RemoveListContent();
            std::vector<ListPanelControl::ListContentItem> items;
            // Each row captures its own name, so a press records which row was hit; the null icon
            // takes the branch without a picture.
            for (const std::string& name : countries[key])
                items.push_back({nullptr, name, [this, name] { opened.push_back(name); }});
            panel->GenerateListContent(items);
            panel->ScrollViewToTop();
        };
    }

    // Also checks for each tab that its on and off objects mirror IsOn, so the flags returned
    // match what is on screen.
    std::vector<bool> TabStates() {
        std::vector<bool> on;
        for (Tag* tag : panel->Tags()) {
            EXPECT_EQ(tag->onGo->activeSelf(), tag->IsOn()) << tag->tabId;
            EXPECT_EQ(tag->offGo->activeSelf(), !tag->IsOn()) << tag->tabId;
            on.push_back(tag->IsOn());
        }
        return on;
    }
    std::vector<std::string> RowLabels() {
        std::vector<std::string> labels;
        Transform* content = panel->ContentScrollView->content.Get();
        for (int i = 0; i < content->childCount(); ++i) {
            GameObject* row = content->GetChild(i)->gameObject();
            // Rows removed by the last tab click may still hang below the content until they are
            // destroyed, so they are not counted.
            if (!row->IsPendingDestroy()) labels.push_back(row->GetComponent<ListItem>()->label->text);
        }
        return labels;
    }

    GameObject* canvas = nullptr;
    ListPanelControl* panel = nullptr;
    std::map<std::string, std::vector<std::string>> countries{
        {"asia", {"中国", "日本"}}, {"europe", {"法国", "德国", "意大利"}}, {"africa", {"埃及"}}};
    std::vector<std::string> clicked;
    std::vector<std::string> opened;
};

TEST_F(ListPanelControlTest, TabsCallTheOwnerOnceWithTheFirstKeyAndAClickLeavesOnlyThatTabOn) {
    // The first frame runs Start, which builds the three tabs and clicks "asia" without any input
    // from the test.
    StepFrames(1);
    ASSERT_EQ(panel->Tags().size(), 3u);
    EXPECT_EQ(clicked, std::vector<std::string>{"asia"});
    EXPECT_EQ(TabStates(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(panel->Tags()[1]->tabId, "europe");
    EXPECT_EQ(panel->Tags()[1]->onGo->GetComponentInChildren<Text>(true)->text, "欧洲");
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"中国", "日本"}));
    // The tabs sit side by side, the rows one below the other.
    EXPECT_LT(RT(panel->Tags()[0]->transform())->anchoredPosition.x,
              RT(panel->Tags()[1]->transform())->anchoredPosition.x);

    Click(panel->Tags()[1]->gameObject());
    // Gives the two old rows a frame to leave the content, so the plain childCount below is 3 and
    // not 5.
    StepFrames(1);
    EXPECT_EQ(clicked, (std::vector<std::string>{"asia", "europe"}));
    EXPECT_EQ(TabStates(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"法国", "德国", "意大利"}));
    Transform* content = panel->ContentScrollView->content.Get();
    ASSERT_EQ(content->childCount(), 3);
    // UI y grows upwards, so the first row has the larger value.
    EXPECT_GT(RT(content->GetChild(0))->anchoredPosition.y, RT(content->GetChild(1))->anchoredPosition.y);

    // Index 2 is the third European row; the press must travel through ListItem to the callback of
    // that very row.
    Click(content->GetChild(2)->gameObject());
    EXPECT_EQ(opened, std::vector<std::string>{"意大利"});
}

TEST_F(ListPanelControlTest, RowWithoutIconHidesItAndMovesTheDotToTheLeftEdge) {
    // Without a provider no tab is built or clicked, so the list stays empty and holds just the
    // two rows added below.
    panel->TagsProvider = nullptr;
    StepFrames(1);
    auto texture = std::make_shared<Texture2D>();
    texture->width = 40;
    texture->height = 30;
    // Four bytes per pixel: 40 * 30 * 4 = 4800, all 255, an opaque white picture.
    texture->pixels.assign(40 * 30 * 4, 255);
    auto flag = Sprite::Create(texture, Rect(0, 0, 40, 30));
    panel->GenerateListContent({{flag, "中国", nullptr}, {nullptr, "北京", nullptr}});
    Transform* content = panel->ContentScrollView->content.Get();
    ASSERT_EQ(content->childCount(), 2);
    ListItem* withIcon = content->GetChild(0)->gameObject()->GetComponent<ListItem>();
    ListItem* without = content->GetChild(1)->gameObject()->GetComponent<ListItem>();

    EXPECT_TRUE(withIcon->icon->gameObject()->activeSelf());
    EXPECT_EQ(withIcon->icon->sprite, flag);
    EXPECT_EQ(RT(withIcon->icon->transform())->sizeDelta, Vector2(40, 30)) << "native size";
    // The dot keeps its x from the template, because SetData moves it only for a row without an
    // icon.
    EXPECT_EQ(withIcon->dot->anchoredPosition.x, 84);

    EXPECT_FALSE(without->icon->gameObject()->activeSelf());
    // x has gone from 84 to 0 while y is left as it was.
    EXPECT_EQ(without->dot->anchoredPosition, Vector2(0, 0));
    EXPECT_EQ(without->label->text, "北京");
}

TEST_F(ListPanelControlTest, ClosingHidesThePanelShowsTheNavigationBarAndRunsOnClose) {
    struct Case {
        const char* what;
        bool barExists;
        bool barHidden;
    };
    const Case cases[] = {{"bar hidden by the module", true, true},
                          {"panel opened without hiding the bar", true, false},
                          {"no bar in this run", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh panel for each case, since closing leaves the previous one inactive and Start
        // has already run on it.
        MakePanel();
        GameObject* bar = nullptr;
        if (c.barExists) {
            bar = GameObject::Create(ListPanelControl::kNavigationBarName);
            // Moves the bar to the persistent scene, away from the panel's, so closing has to
            // search all scenes to find it, and in the first case to find it inactive.
            Object::DontDestroyOnLoad(bar);
            bar->SetActive(!c.barHidden);
        }
        int closes = 0;
        panel->OnClose = [&] { ++closes; };
        StepFrames(1);
        Click(panel->CloseBtn.Get());
        StepSeconds(0.5);
        EXPECT_FALSE(panel->gameObject()->activeSelf());
        EXPECT_EQ(closes, 1);
        if (bar) {
            EXPECT_TRUE(bar->activeSelf());
            // Removed at once, so the last case really runs without a bar.
            Object::DestroyImmediate(bar);
        }
    }
}

TEST_F(ListPanelControlTest, WithoutTagsTheListTakesTheRoomOfTheTabRow) {
    // Set before the first frame, when Start chooses between the tab row and the larger list. The
    // provider from MakePanel is still in place, so the empty tabs and clicked show that it is not
    // used.
    panel->NoTags = true;
    StepFrames(1);
    EXPECT_TRUE(panel->Tags().empty());
    EXPECT_TRUE(clicked.empty());
    auto* list = RT(panel->ContentScrollView->transform());
    EXPECT_EQ(list->anchoredPosition, Vector2(0, -140));
    EXPECT_EQ(list->sizeDelta, Vector2(-160, -280));

    panel->SetTitle("航线");
    EXPECT_EQ(panel->Title->text, "航线");
}
