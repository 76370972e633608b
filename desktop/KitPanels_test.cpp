// The list, detail and caption panels as the GL renderer draws them, from their templates and the
// built-in country set. With GLOBE_TEST_SHOTS=FOLDER the pictures are kept there (panels.png, captions.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "content/Utilities.h"
#include "content/config/CountrySetXml.h"
#include "desktop/gl/GlWindowFixture.h"
#include "framework/ButtonController.h"
#include "kit/panels/ListPanelControl.h"
#include "kit/panels/ModeItemPanel.h"
#include "kit/panels/PanelTestObjects.h"
#include "kit/panels/Tag.h"
#include "kit/subtitles/ZiMuAnimation.h"
#include "kit/subtitles/ZiMuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

// Sets up a scene with a flat sky, a canvas laid out at 1920x1080 and the country set. The tests
// put panels on the canvas, draw, and compare single pixels with expected colours.
class KitPanelsTest : public GlWindowFixture {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp so that it can use them. The size has the layout's 16:9
        // shape, so both axes shrink by the same 2/3.
        drawWidth = 1280;
        drawHeight = 720;
        GlWindowFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        auto* camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        auto* cam = camera->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = kSky;
        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1920, 1080};
        canvas->AddComponent<ButtonController>();
        auto text = Resources::Load<TextAsset>("ConfigCountrySet");
        ASSERT_TRUE(text);
        countries = Utilities::ParseXmlConfig<CountrySet>(text->text, "ConfigCountrySet");
        ASSERT_TRUE(countries);
    }

    GameObject* Make(const char* prefab) {
        GameObject* go = MakeFromTemplate(prefab, canvas->transform());
        return go;
    }
    // A screen pixel of a point given in the 1920x1080 layout (origin bottom-left).
    Pixel AtLayout(float x, float y) const { return At(int(x * 1280 / 1920), int(y * 720 / 1080)); }
    // Each channel may be off by up to 23. White and the sky differ by only 10 in blue (255 and
    // 245), but by 112 in red and 43 in green, so they are not confused.
    static bool Near(Pixel p, int r, int g, int b) {
        return std::abs(p.r - r) < 24 && std::abs(p.g - g) < 24 && std::abs(p.b - b) < 24;
    }

    // In bytes this is 143, 212, 245, the 0x8f, 0xd4, 0xf5 that the caption test looks for; change
    // both together.
    static constexpr Color kSky{0.56f, 0.83f, 0.96f, 1};
    GameObject* canvas = nullptr;
    std::shared_ptr<CountrySet> countries;
};

TEST_F(KitPanelsTest, ListPanelWithTabsAndRowsBesideAModelDetailPanel) {
    auto* list = Make("Prefabs/ListPanel")->GetComponent<ListPanelControl>();
    std::map<std::string, std::vector<std::string>> byContinent;
    std::vector<ListPanelControl::TabItem> tabs;
    for (const CountryModeItem& c : countries->Countries) {
        // Tested before the [] below creates the key, so each location gives one tab, in the order
        // of first appearance and not in the map's sorted order.
        if (!byContinent.contains(c.Location)) tabs.push_back({c.Location, c.Location});
        byContinent[c.Location].push_back(c.Chinese);
    }
    // The second tab is probed below, next to the first.
    ASSERT_GE(tabs.size(), 2u);
    list->SetTitle("世界国家");
    list->TagsProvider = [tabs] { return tabs; };
    // Holds byContinent by reference, so it may run only while this test's body does. The old rows
    // are removed before new ones are made, and the scroll comes last, when the new content is in
    // place.
    list->onTagClick = [list, &byContinent](const std::string& key) {
        for (Tag* tag : list->Tags()) tag->set_IsOn(false);
        list->RemoveListContent();
        std::vector<ListPanelControl::ListContentItem> rows;
        for (const auto& name : byContinent[key]) rows.push_back({nullptr, name, nullptr});
        list->GenerateListContent(rows);
        list->ScrollViewToTop();
    };
    auto* detail = Make("Prefabs/ModeItemPanel")->GetComponent<ModeItemPanel>();
    detail->SetData(countries->Countries.front());
    StepFrames(2);
    Draw();
    KeepShot("panels");

    // The list panel: 640 x 900, 40 from the right edge; its tabs (88 wide, 6 apart) 40 in and
    // centred 154 down, its list 220 down from the top.
    const float left = 1920 - 40 - 640, top = 540 + 450;
    // The panel's left edge is 1240 and its top 990, so this is layout point (1295, 836), pixel
    // (863, 557). It lies 15 inside the tab's left edge. Nothing in this test clicks a tab, yet
    // the first is expected to be on.
    Pixel firstTab = AtLayout(left + 40 + 15, top - 154);
    Pixel secondTab = AtLayout(left + 40 + 88 + 6 + 15, top - 154);
    EXPECT_TRUE(Near(firstTab, 0x1d, 0x3b, 0x8f))
        << "the first tab is on: " << firstTab.r << "," << firstTab.g << "," << firstTab.b;
    EXPECT_TRUE(Near(secondTab, 255, 255, 255)) << secondTab.r << "," << secondTab.g << "," << secondTab.b;
    // Layout point (1800, 726), 44 below the top of the list.
    Pixel row = AtLayout(left + 40 + 520, top - 220 - 44);
    EXPECT_TRUE(Near(row, 0xe7, 0xf5, 0xff))
        << "the first row's strip: " << row.r << "," << row.g << "," << row.b;
    // A point on the detail panel, at half the screen's height on the left side.
    Pixel card = AtLayout(160 + 40, 540);
    EXPECT_TRUE(Near(card, 255, 255, 255)) << card.r << "," << card.g << "," << card.b;
}

TEST_F(KitPanelsTest, CaptionPanelsDockedAtTheBottomAndAtTheRight) {
    const Pixel sky{0x8f, 0xd4, 0xf5};
    auto* bottom = Make("Prefabs/ZiMuBottom")->GetComponent<ZiMuManager>();
    bottom->Show(&countries->Countries[0], false);
    // The slide has to be over within this time, since the probes expect its end state.
    StepSeconds(0.3);
    Draw();
    KeepShot("caption-bottom");
    // Read from the panel instead of being fixed here. It stands on the bottom edge, so height -
    // 160 is a point 160 below its top.
    float height = bottom->m_BgRect->rect().height;
    EXPECT_TRUE(Near(AtLayout(400, height - 160), 255, 255, 255)) << "open";
    bottom->m_ZiMuAnimation->Hide();
    StepSeconds(0.3);
    Draw();
    KeepShot("caption-bottom-slid-away");
    // The two probes lie on either side of the 140 that stays: 200 must be sky and 100 still
    // panel.
    EXPECT_TRUE(Near(AtLayout(400, 200), sky.r, sky.g, sky.b)) << "slid down, the sky shows above it";
    EXPECT_TRUE(Near(AtLayout(400, 100), 255, 255, 255)) << "the top 140 stays";
    // The animation's Hide leaves a strip on the screen; this is the manager's own Hide, called
    // before the second panel is made.
    bottom->Hide();

    auto* right = Make("Prefabs/ZiMuRight")->GetComponent<ZiMuManager>();
    right->Show(&countries->Countries[1], false);
    StepSeconds(0.3);
    Draw();
    KeepShot("caption-right");
    // Turned, the panel reaches its height (600) into the screen.
    EXPECT_TRUE(Near(AtLayout(1920 - 300, 540), 255, 255, 255)) << "open";
    // The point halfway into the 600, white a moment ago, must now be sky, while one 40 from the
    // right edge stays white.
    right->m_ZiMuAnimation->Hide();
    StepSeconds(0.3);
    Draw();
    KeepShot("caption-right-slid-away");
    EXPECT_TRUE(Near(AtLayout(1920 - 300, 540), sky.r, sky.g, sky.b)) << "slid right, the sky shows";
    EXPECT_TRUE(Near(AtLayout(1920 - 40, 640), 255, 255, 255)) << "the strip with the arrow stays";
}
