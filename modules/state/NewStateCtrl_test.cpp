#include "modules/state/NewStateCtrl.h"

#include <gtest/gtest.h>

#include "kit/navigation/MainNavigation.h"
#include "kit/panels/ListItem.h"
#include "kit/panels/ListPanelControl.h"
#include "kit/panels/Tag.h"
#include "kit/touch/FrameSelect.h"
#include "modules/state/BottomTabCtrl.h"
#include "modules/state/FlagCloth.h"
#include "modules/state/StateFlags.h"
#include "modules/state/StateMarkers.h"
#include "modules/state/StateSceneFixture.h"
#include "modules/state/StateTouchHandler.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/TextMesh.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace {

const char* kWall = "Canvas/FlagMode/ScrollView/Viewport/FlagScrollList";

}  // namespace

class StateScreenTest : public StateSceneFixture {
protected:
    bool Active(const std::string& path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) { return Find(path)->GetComponent<Text>()->text; }
    // The texts of the city list's rows, in order.
    std::vector<std::string> CityRows() {
        std::vector<std::string> texts;
        Transform* content = Find("Canvas/TabShow_ChengShi/ScrollView/Viewport/Content")->transform();
        for (int i = 0; i < content->childCount(); ++i) {
            GameObject* row = content->GetChild(i)->gameObject();
            if (!row->IsPendingDestroy()) texts.push_back(row->GetComponentInChildren<Text>()->text);
        }
        return texts;
    }
    StateTouchHandler* Handler() { return Find("FollowerCamera")->GetComponent<StateTouchHandler>(); }
    BottomTabCtrl* Tabs() { return Find("Canvas/BottomTabControl")->GetComponent<BottomTabCtrl>(); }
    std::vector<std::string> ListLabels() {
        std::vector<std::string> labels;
        Transform* content = Find("Canvas/ListPanel/ScrollView/Viewport/Content")->transform();
        for (int i = 0; i < content->childCount(); ++i) {
            GameObject* row = content->GetChild(i)->gameObject();
            if (!row->IsPendingDestroy()) labels.push_back(row->GetComponent<ListItem>()->label->text);
        }
        return labels;
    }
};

// Continents as the sets write them: trimmed for the wall, a substring for the list, Antarctica on
// neither; a country without its flag picture has no card.
TEST_F(StateScreenTest, FlagWallAndListSortCountriesByContinent) {
    OpenScene({}, {"france", "germany", "egypt", "russia", "japan", "antarctica"});
    ctrl->SetCountrySet(
        Countries({Country(1, "france", "法国", " 欧洲 "), Country(2, "germany", "德国", "欧洲"),
                   Country(3, "egypt", "埃及", "非洲"), Country(4, "russia", "俄罗斯", "欧洲、亚洲"),
                   Country(5, "japan", "日本", "亚洲"), Country(6, "antarctica", "南极", "南极洲"),
                   Country(7, "italy", "意大利", "欧洲")}));
    Click("Canvas/Bar/FlagModeBtn");
    StepFrames(3);
    EXPECT_TRUE(Active("Canvas/FlagMode"));
    // The wall opens on Asia; the country of two continents is there (no single continent of the
    // table matches it).
    EXPECT_EQ(ChildNames(kWall), (std::vector<std::string>{"russia", "japan"}));
    EXPECT_TRUE(Active("Canvas/FlagMode/Button_YZ/Bg"));

    Click("Canvas/FlagMode/Button_OZ");
    StepFrames(3);
    EXPECT_EQ(ChildNames(kWall), (std::vector<std::string>{"france", "germany"}));  // italy has no flag
    // One row of cards: the grid's top inset less the screen height, plus one row.
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(Find(kWall)->transform())->sizeDelta.y, 20 - 720 + 190 + 20);
    EXPECT_TRUE(Active("Canvas/FlagMode/Button_OZ/Bg"));
    EXPECT_FALSE(Active("Canvas/FlagMode/Button_YZ/Bg"));
    GameObject* card = Find(std::string(kWall) + "/france");
    EXPECT_EQ(card->transform()->Find("Text")->gameObject()->GetComponent<Text>()->text, "法国");
    EXPECT_NE(card->transform()->Find("Image")->gameObject()->GetComponent<Image>()->sprite, nullptr);

    // A continent chosen before the last one's flags arrived gets only its own cards.
    ctrl->ShowContinent(StateLocationType::OuZhou);
    ctrl->ShowContinent(StateLocationType::FeiZhou);
    StepFrames(3);
    EXPECT_EQ(ChildNames(kWall), (std::vector<std::string>{"egypt"}));
    ctrl->ShowContinent(StateLocationType::NanJiZhou);
    StepFrames(3);
    EXPECT_EQ(ChildNames(kWall), (std::vector<std::string>{"antarctica"}));

    auto tabs = NewStateCtrl::OBORTagsProvider();
    ASSERT_EQ(tabs.size(), 6u);
    for (const auto& tab : tabs) EXPECT_NE(tab.Key, "南极洲");
    Find("Canvas/ListPanel")->SetActive(true);
    StepFrames(2);
    ctrl->OnOBORTagsClick("欧洲");
    EXPECT_EQ(ListLabels(), (std::vector<std::string>{"法国", "德国", "俄罗斯", "意大利"}));
    // A row shows its flag at its native size: the flag is given one that fits the row's icon slot
    // (72 × 54), its shape kept, whatever the picture's pixels.
    Transform* content = Find("Canvas/ListPanel/ScrollView/Viewport/Content")->transform();
    Image* icon = content->GetChild(0)->gameObject()->GetComponent<ListItem>()->icon.Get();
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->rectTransform()->sizeDelta.x, 72.0f, 0.01f);
    EXPECT_NEAR(icon->rectTransform()->sizeDelta.y, 48.0f, 0.01f);
    ctrl->OnOBORTagsClick("亚洲");
    StepFrames(1);
    EXPECT_EQ(ListLabels(), (std::vector<std::string>{"俄罗斯", "日本"}));
}

// Markers keep their size on screen whatever the camera's distance, and of the labels that would
// cover each other only the one nearest the middle of the view shows; every flag stays tappable.
TEST_F(StateScreenTest, MarkersKeepTheirScreenSizeAndLabelsDoNotOverlap) {
    std::vector<std::string> places;
    std::vector<std::string> records;
    for (int i = 0; i < 6; ++i) {
        const std::string key = "land" + std::to_string(i);
        places.push_back(key + " 0 " + std::to_string(i));  // a degree apart: their labels touch
        records.push_back(Country(10 + i, key, "国家" + std::to_string(i), "欧洲"));
    }
    OpenScene(places, {});
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->farClipPlane = 3000;
    camera->transform()->set_rotation(Quaternion::identity());
    ctrl->SetCountrySet(Countries(records));
    StateMarkers* markers = Find("Earth/Markers")->GetComponent<StateMarkers>();
    for (float distance : {400.0f, 800.0f}) {
        SCOPED_TRACE(distance);
        camera->transform()->set_position(Find("Earth")->transform()->position() + Vector3(0, 0, -distance));
        StepFrames(2);
        Transform* flag = Find("Earth/Markers/land0/flag")->transform();
        const Vector3 half = camera->transform()->up() * (flag->lossyScale().y * 0.5f);
        const float pixels = camera->WorldToScreenPoint(flag->position() + half).y -
                             camera->WorldToScreenPoint(flag->position() - half).y;
        EXPECT_NEAR(pixels, markers->flagPixels, 1.0f);
        int labelled = 0;
        for (int i = 0; i < 6; ++i) {
            const std::string marker = "Earth/Markers/land" + std::to_string(i);
            EXPECT_TRUE(Active(marker + "/flag"));
            labelled += Active(marker + "/label") ? 1 : 0;
        }
        EXPECT_TRUE(Active("Earth/Markers/land0/label"));  // the one in the middle of the view
        EXPECT_GE(labelled, 1);
        EXPECT_LT(labelled, 6);
    }
}

// Markers: only a country's flag opens it, a name with capitals opens the lower-case country, the
// far side of the globe shows no marker.
TEST_F(StateScreenTest, MarkersOpenTheirCountryAndHideOnTheFarSide) {
    OpenScene({"France 0 0", "japan 0 180", "nowhere 10 10"}, {"france", "japan"});
    // The main camera straight in front of the globe.
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->farClipPlane = 3000;
    camera->transform()->set_position(Find("Earth")->transform()->position() + Vector3(0, 0, -400));
    camera->transform()->set_rotation(Quaternion::identity());
    ctrl->SetCountrySet(
        Countries({Country(3, "france", "法国", "欧洲", "true"), Country(4, "japan", "日本", "亚洲")}));
    StepFrames(2);
    EXPECT_TRUE(Active("Earth/Markers/France"));
    EXPECT_FALSE(Active("Earth/Markers/japan"));                // behind the globe
    EXPECT_FALSE(Find("Earth/Markers/nowhere")->activeSelf());  // no such country
    EXPECT_EQ(Find("Earth/Markers/France/label")->GetComponent<TextMesh>()->text, "法国");

    StateTouchHandler* handler = Handler();
    Vector3 flag = camera->WorldToScreenPoint(Find("Earth/Markers/France/flag")->transform()->position());
    Vector3 globe =
        camera->WorldToScreenPoint(Find("Earth")->transform()->position() + Vector3(0, -60, -100));
    EXPECT_FALSE(handler->SelectSceneObject(globe, "", nullptr));
    ASSERT_TRUE(handler->SelectSceneObject(flag, "", nullptr));
    EXPECT_EQ(ctrl->currentTargetName, "france");
    EXPECT_EQ(handler->id, 3);
    handler->ShowTarget(nullptr);
    EXPECT_TRUE(handler->showView);
    EXPECT_TRUE(Active("Canvas/TabShow"));
    EXPECT_EQ(TextOf("Canvas/TabShow/right/title_ch"), "法国");
    EXPECT_FALSE(Active("Earth"));
    // While the country is open, the globe takes no taps.
    EXPECT_FALSE(handler->SelectSceneObject(flag, "", nullptr));

    // A record whose key has capitals cannot be opened: keys are looked up in lower case.
    ctrl->SetCountrySet(Countries({Country(5, "Peru", "秘鲁", "南美洲")}));
    ctrl->CloseDetail();
    handler->UIShow("Peru");
    EXPECT_FALSE(Active("Canvas/TabShow"));
}

// The detail view of a country: facts with only the filled rows, cities, tabs for what the country
// has, the 3D flag textured with its flag and waving.
TEST_F(StateScreenTest, DetailViewShowsFactsCitiesAndTheFlag) {
    OpenScene({}, {"france", "bolivia"});
    ctrl->SetCountrySet(Countries({Country(1, "france", "法国", "欧洲", "true"),
                                   Country(2, "bolivia", "玻利维亚", "南美洲", "false"),
                                   Country(3, "chad", "乍得", "非洲", "false")}));
    ctrl->GaiKuangSet = Utilities::ParseXmlConfig<StateGaiKuangSet>(
        "<StateGaiKuangSet><StateGaiKuangs><StateGaiKuang id=\"1\"><AssetName>france</AssetName>"
        "<Capital> 巴黎 </Capital><Area>  </Area><Currency>欧元</Currency></StateGaiKuang>"
        "<StateGaiKuang "
        "id=\"2\"><AssetName>bolivia</AssetName><Capital>苏克雷</Capital><NationalDay>1825-08-06"
        "</NationalDay><Language>西班牙语</Language></StateGaiKuang></StateGaiKuangs></StateGaiKuangSet>",
        "facts");
    ctrl->citySet = Utilities::ParseXmlConfig<CitySet>(
        "<CitySet><Citys><City "
        "id=\"1\"><AssetName>france</AssetName><CityC1>巴黎</CityC1><CityJ1>Paris</CityJ1>"
        "<CityC2>里昂</CityC2><CityJ2>Lyon</CityJ2></City></Citys></CitySet>",
        "cities");

    Handler()->UIShow("france");
    StepFrames(2);
    EXPECT_TRUE(Active("Canvas/UIClose"));
    EXPECT_FALSE(Active("Canvas/Bar"));
    EXPECT_TRUE(Active("Canvas/BottomTabControl/Image_left_bg/btnCn"));
    EXPECT_TRUE(Active("Canvas/BottomTabControl/Image_left_bg/btnVoice"));
    EXPECT_EQ(TextOf("Canvas/BottomTabControl/Image_left_bg/title_ch"), "法国");
    EXPECT_EQ(TextOf("Canvas/TabShow/right/Scroll View/Viewport/describe"), "法国的简介");
    // All six tabs are its type, but it has no sights, dress or food text: those are not offered.
    EXPECT_TRUE(Active("Canvas/BottomBtns/Tab_BK"));
    EXPECT_TRUE(Active("Canvas/BottomBtns/Tab_CS"));
    EXPECT_FALSE(Active("Canvas/BottomBtns/Tab_JD"));
    EXPECT_FALSE(Active("Canvas/BottomBtns/Tab_MS"));

    // The 3D flag shows the flag picture and its cloth moves.
    MeshRenderer* cloth = Find("FlagHolder/Flag/Cloth")->GetComponent<MeshRenderer>();
    EXPECT_EQ(cloth->material()->mainTexture, StateFlags::Load("france")->texture);
    FlagCloth* wave = cloth->gameObject()->GetComponent<FlagCloth>();
    const std::vector<Vector3> before = wave->mesh()->vertices;
    StepFrames(5);
    const std::vector<Vector3>& after = wave->mesh()->vertices;
    EXPECT_NE(before.back().z, after.back().z);
    EXPECT_EQ(before.front().z, 0);  // held at the pole
    EXPECT_EQ(after.front().z, 0);

    Click("Canvas/BottomBtns/Tab_GK/btn_gaikuang");
    StepFrames(12);
    EXPECT_TRUE(Active("Canvas/TabShow_GaiKuang"));
    EXPECT_FALSE(Active("Canvas/TabShow"));
    EXPECT_FALSE(Active("Canvas/BottomTabControl/Image_left_bg/btnCn"));
    const std::string rows = "Canvas/TabShow_GaiKuang/ScrollView/Viewport/Content/";
    EXPECT_EQ(TextOf(rows + "1/Title"), "首都");
    EXPECT_EQ(TextOf(rows + "1/Info"), "巴黎");
    EXPECT_EQ(TextOf(rows + "2/Title"), "货币");
    EXPECT_EQ(Find(rows + "3"), nullptr);
    auto* raised = static_cast<RectTransform*>(Find("Canvas/BottomBtns/Tab_GK/btn_gaikuang")->transform());
    auto* rest = static_cast<RectTransform*>(Find("Canvas/BottomBtns/Tab_BK/btn_baike")->transform());
    EXPECT_FLOAT_EQ(raised->anchoredPosition.y, BottomTabCtrl::kRaisedY);
    EXPECT_FLOAT_EQ(rest->anchoredPosition.y, BottomTabCtrl::kRestY);
    // Choosing the raised tab again moves nothing.
    Tabs()->SetImageActive(StateBottomTabType::GaiKuang, true);
    StepFrames(12);
    EXPECT_FLOAT_EQ(raised->anchoredPosition.y, BottomTabCtrl::kRaisedY);

    Click("Canvas/BottomBtns/Tab_CS/btn_chengshi");
    StepFrames(2);
    const std::string cities = "Canvas/TabShow_ChengShi/ScrollView/Viewport/Content";
    EXPECT_EQ(CityRows(), (std::vector<std::string>{"巴黎Paris", "里昂Lyon"}));

    // Bolivia: facts only, opened on them, no narration buttons; its national day in Chinese.
    Click("Canvas/UIClose");
    StepFrames(20);
    Handler()->UIShow("bolivia");
    StepFrames(2);
    EXPECT_EQ(ctrl->ShowBottomTabType(), BottomTabType::BG);
    EXPECT_TRUE(Active("Canvas/TabShow_GaiKuang"));
    EXPECT_FALSE(Active("Canvas/BottomBtns/Tab_BK"));
    EXPECT_FALSE(Active("Canvas/BottomBtns/Tab_CS"));
    EXPECT_FALSE(Active("Canvas/BottomTabControl/Image_left_bg/btnVoice"));
    EXPECT_EQ(TextOf(rows + "2/Title"), "国庆日");
    EXPECT_EQ(TextOf(rows + "2/Info"), "8月6日");
    EXPECT_EQ(TextOf(rows + "3/Title"), "语言");

    // Chad has no fact record (the sheet keeps Bolivia's) and no city record (one empty row).
    ctrl->CloseDetail();
    Handler()->UIShow("chad");
    StepFrames(2);
    EXPECT_EQ(ctrl->ShowBottomTabType(), BottomTabType::BGC);
    EXPECT_EQ(TextOf(rows + "1/Info"), "苏克雷");
    Click("Canvas/BottomBtns/Tab_CS/btn_chengshi");
    StepFrames(2);
    EXPECT_EQ(CityRows(), (std::vector<std::string>{""}));

    // Back to France: its two rows, Bolivia's third row hidden.
    ctrl->CloseDetail();
    Handler()->UIShow("france");
    Click("Canvas/BottomBtns/Tab_GK/btn_gaikuang");
    StepFrames(2);
    EXPECT_EQ(TextOf(rows + "2/Info"), "欧元");
    EXPECT_FALSE(Active(rows + "3"));
}

// Two quick taps on a card open the country once; the second opening is ignored while it is open.
TEST_F(StateScreenTest, QuickDoubleTapOnACardOpensOnce) {
    OpenScene({}, {"france"});
    ctrl->SetCountrySet(Countries({Country(1, "france", "法国", "欧洲")}));
    ctrl->ShowContinent(StateLocationType::OuZhou);
    Find("Canvas/FlagMode")->SetActive(true);
    StepFrames(3);
    const std::string card = std::string(kWall) + "/france";
    Click(card);
    Click(card);
    bool opened = false;
    for (int i = 0; i < 40 && !opened; ++i) {
        StepFrames(1);
        opened = Active("Canvas/TabShow_GaiKuang");  // a reduced country opens on its facts
    }
    ASSERT_TRUE(opened);
    Click("Canvas/BottomBtns/Tab_CS/btn_chengshi");
    StepFrames(30);
    // The second animation ended while the country was open: it did not open it afresh.
    EXPECT_TRUE(Active("Canvas/TabShow_ChengShi"));
    EXPECT_FALSE(Active("Canvas/TabShow_GaiKuang"));
    EXPECT_FLOAT_EQ(Find(card)->transform()->localScale().x, 1);
}

// Closing the detail view brings the navigation bar back, except while the list is open.
TEST_F(StateScreenTest, ClosingWithTheListOpenKeepsTheNavigationBarHidden) {
    OpenScene({}, {"france"});
    ctrl->SetCountrySet(Countries({Country(1, "france", "法国", "欧洲")}));
    GameObject* bar = MainNavigation::Instance() ? MainNavigation::Instance()->gameObject() : nullptr;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->activeSelf());
    Find("Canvas/ListPanel")->SetActive(true);
    Handler()->UIShow("france");
    EXPECT_FALSE(bar->activeSelf());
    Click("Canvas/UIClose");
    StepFrames(20);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_FALSE(Handler()->showView);
    EXPECT_TRUE(Active("Earth"));

    Find("Canvas/ListPanel")->SetActive(false);
    Handler()->UIShow("france");
    ctrl->CloseDetail();
    EXPECT_TRUE(bar->activeSelf());
    // An unknown key hides the bar and opens nothing.
    Handler()->UIShow("atlantis");
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_FALSE(Active("Canvas/UIClose"));
    EXPECT_TRUE(Logged({"atlantis", "not found in ItemMap"}));
}

// A duplicate key stops the filling; a set that does not arrive leaves a message and the way back.
TEST_F(StateScreenTest, BadCountrySets) {
    OpenScene({}, {});
    ctrl->SetCountrySet(
        Countries({Country(1, "france", "法国", "欧洲"), Country(2, "japan", "日本", "亚洲"),
                   Country(3, "france", "法兰西", "欧洲"), Country(4, "peru", "秘鲁", "南美洲")}));
    EXPECT_EQ(ctrl->ItemMap.size(), 2u);
    EXPECT_EQ(ctrl->ItemMap.at("france").Chinese, "法国");
    EXPECT_EQ(ctrl->ItemMap.count("peru"), 0u);
    EXPECT_TRUE(Logged({"duplicate AssetName", "france"}));
}

TEST_F(StateScreenTest, UnreadableCountrySetShowsAMessageAndBackStillWorks) {
    OpenScene({}, {});
    // As when "state-data" has no set that parses.
    ctrl->OnCountrySetFailed();
    EXPECT_TRUE(Active("Canvas/Message"));
    EXPECT_EQ(TextOf("Canvas/Message"), NewStateCtrl::kNoCountries);
    EXPECT_TRUE(ctrl->ItemMap.empty());
    Click("Canvas/Bar/GetBack");
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveSceneName() == "Start"; }, 20));
}
