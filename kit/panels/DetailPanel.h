#pragma once
// The older detail panel (countries, satellites): titles, a description and a few buttons and
// pictures that its screens fill themselves.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

struct ModeItem;
class Image;
class Text;

class DetailPanel : public Component {
    GLOBE_COMPONENT(DetailPanel)
public:
    Ref<GameObject> m_CloseBtn;
    Ref<GameObject> m_CHBtn;
    Ref<GameObject> m_ENBtn;
    Ref<GameObject> m_VoiceBtn;
    Ref<Image> m_CountryImage;
    Ref<Image> m_ShowImage;
    Ref<Text> m_CountyText;
    Ref<GameObject> m_RawImage;
    Ref<Text> m_Title_CH;
    Ref<Text> m_Title_EN;
    Ref<Text> m_Title_Model;
    Ref<Text> m_Descripe;

    // Titles from Chinese and English, the description from Describe, line-broken, shown from the top.
    void SetData(const ModeItem& item);
    // The same, breaking the lines after scrolling to the top.
    void SetSatelliteData(const ModeItem& item);
    // Scrolls the scroll view below the panel, if any, to the top.
    void ResetScrollViewToTop();

private:
    void SetTexts(const ModeItem& item);
};
