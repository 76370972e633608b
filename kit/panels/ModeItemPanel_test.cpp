/*
 * Checks which of an item's strings end up in which text, for two panels. The ModeItemPanel is
 * built from its template in the fixture and must prefer pinyin; the DetailPanel is put together
 * by hand inside its test and must show the plain strings. Both hang below the fixture's canvas.
 */
#include "kit/panels/ModeItemPanel.h"

#include <gtest/gtest.h>

#include "content/config/ModeItem.h"
#include "kit/panels/DetailPanel.h"
#include "kit/panels/PanelTestObjects.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

class DetailPanelsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = MakeUiObject("Canvas");
        canvas->AddComponent<Canvas>();
        // A failed fatal assertion in SetUp keeps the test body from running, so the tests can use
        // panel without a null check.
        GameObject* go = MakeFromTemplate("Prefabs/ModeItemPanel", canvas->transform());
        ASSERT_NE(go, nullptr);
        panel = go->GetComponent<ModeItemPanel>();
        ASSERT_NE(panel, nullptr);
    }
    GameObject* canvas = nullptr;
    ModeItemPanel* panel = nullptr;
};

TEST_F(DetailPanelsTest, ModelPanelPrefersThePinyinTextsAndFallsBackToThePlainOnes) {
    struct Case {
        const char* what;
        ModeItem item;
        const char* titleCH;
        const char* description;
    };
    ModeItem plain;
    plain.Chinese = "霸王龙";
    plain.English = "Tyrannosaurus";
    plain.Describe = "白垩纪晚期的大型肉食恐龙。";
    ModeItem marked = plain;
    // Each "#0x....#" group stands for one character by its hexadecimal code point: 0x00E0 is "à",
    // so the title reads "bà", and 0x01CE is "ǎ", so the description reads "dǎ".
    marked.Chinese_PinYin = "b#0x00E0#";
    marked.Describe_PinYin = "d#0x01CE#";
    const Case cases[] = {
        {"without pinyin", plain, "霸王龙", "白垩纪晚期的大型肉食恐龙。"},
        {"with pinyin", marked, "bà", "dǎ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->SetData(c.item);
        EXPECT_EQ(panel->m_Title_CH->text, c.titleCH);
        // The model title stays plain in both cases, pinyin or not.
        EXPECT_EQ(panel->m_Title_Model->text, "霸王龙");
        EXPECT_EQ(panel->m_Title_EN->text, "Tyrannosaurus");
        EXPECT_EQ(panel->m_Descripe->text, c.description);
    }
}

TEST_F(DetailPanelsTest, OlderPanelShowsTheChineseNameTwiceAndThePlainDescription) {
    GameObject* go = MakeUiObject("DetailPanel", canvas->transform());
    auto* older = go->AddComponent<DetailPanel>();
    const char* names[] = {"ch", "en", "model", "desc"};
    Ref<Text>* fields[] = {&older->m_Title_CH, &older->m_Title_EN, &older->m_Title_Model, &older->m_Descripe};
    // The two arrays pair up by index, so their order must match. Each text gets a game object of
    // its own.
    for (int i = 0; i < 4; ++i) *fields[i] = MakeUiObject(names[i], go->transform())->AddComponent<Text>();
    ModeItem item;
    item.Chinese = "东方红一号";
    item.Chinese_PinYin = "d#0x014D#ng";
    item.English = "Dong Fang Hong I";
    item.Describe = "中国第一颗人造卫星。";
    for (bool satellite : {false, true}) {
        SCOPED_TRACE(satellite);
        // Blanks both texts so that the second round can't pass on what SetData left behind in the
        // first.
        older->m_Title_CH->text = older->m_Descripe->text = "";
        if (satellite)
            older->SetSatelliteData(item);
        else
            older->SetData(item);
        EXPECT_EQ(older->m_Title_CH->text, "东方红一号");
        EXPECT_EQ(older->m_Title_Model->text, "东方红一号");
        EXPECT_EQ(older->m_Title_EN->text, "Dong Fang Hong I");
        EXPECT_EQ(older->m_Descripe->text, "中国第一颗人造卫星。");
    }
    older->ResetScrollViewToTop();  // no scroll view below it: nothing happens
}
