/*
 * Copies a ModeItem's names and description into whichever text fields are assigned, then
 * refreshes the canvases before breaking lines and scrolling. SetData and SetSatelliteData share
 * SetTexts and differ in the order of the last two steps.
 */
#include "kit/panels/DetailPanel.h"

#include "content/config/ModeItem.h"
#include "kit/panels/PanelText.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(DetailPanel, [](auto& t) {
    t.Field("m_CloseBtn", &DetailPanel::m_CloseBtn);
    t.Field("m_CHBtn", &DetailPanel::m_CHBtn);
    t.Field("m_ENBtn", &DetailPanel::m_ENBtn);
    t.Field("m_VoiceBtn", &DetailPanel::m_VoiceBtn);
    t.Field("m_CountryImage", &DetailPanel::m_CountryImage);
    t.Field("m_ShowImage", &DetailPanel::m_ShowImage);
    t.Field("m_CountyText", &DetailPanel::m_CountyText);
    t.Field("m_RawImage", &DetailPanel::m_RawImage);
    t.Field("m_Title_CH", &DetailPanel::m_Title_CH);
    t.Field("m_Title_EN", &DetailPanel::m_Title_EN);
    t.Field("m_Title_Model", &DetailPanel::m_Title_Model);
    t.Field("m_Descripe", &DetailPanel::m_Descripe);
});

void DetailPanel::SetTexts(const ModeItem& item) {
    if (m_Title_CH) m_Title_CH->text = item.Chinese;
    // The model title repeats the Chinese name; just m_Title_EN gets the English one.
    if (m_Title_Model) m_Title_Model->text = item.Chinese;
    if (m_Title_EN) m_Title_EN->text = item.English;
    if (m_Descripe) m_Descripe->text = item.Describe;
}

void DetailPanel::SetData(const ModeItem& item) {
    SetTexts(item);
    // The new texts must be laid out before the next two steps, which would otherwise work on the
    // layout of the previous item.
    Canvas::ForceUpdateCanvases();
    PanelText::ApplyLineBreaking(m_Descripe.Get());
    ResetScrollViewToTop();
}

void DetailPanel::SetSatelliteData(const ModeItem& item) {
    SetTexts(item);
    Canvas::ForceUpdateCanvases();
    ResetScrollViewToTop();
    PanelText::ApplyLineBreaking(m_Descripe.Get());
}

void DetailPanel::ResetScrollViewToTop() {
    // True includes inactive children, so a hidden scroll view is found too.
    PanelText::ScrollToTop(GetComponentInChildren<ScrollRect>(true));
}
