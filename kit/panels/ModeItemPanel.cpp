/*
 * Copies one item into the panel's four texts, choosing pinyin strings over plain ones where the
 * item has them. When there is a description text, the scroll view around it then goes to its top,
 * the description is re-broken and the canvases are updated before the call returns.
 */
#include "kit/panels/ModeItemPanel.h"

#include "content/config/ModeItem.h"
#include "framework/TransformExtensionsFunction.h"
#include "kit/panels/PanelText.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ModeItemPanel, [](auto& t) {
    t.Field("m_Title_CH", &ModeItemPanel::m_Title_CH);
    t.Field("m_Title_EN", &ModeItemPanel::m_Title_EN);
    t.Field("m_Title_Model", &ModeItemPanel::m_Title_Model);
    t.Field("m_Descripe", &ModeItemPanel::m_Descripe);
});

void ModeItemPanel::SetData(const ModeItem& item) {
    TransformExtensionsFunction::ChineseCharacterWithPinYin(
        m_Title_CH.Get(), item.Chinese_PinYin.empty() ? item.Chinese : item.Chinese_PinYin);
    // Takes the plain Chinese even when a pinyin form exists, so the pinyin markup stays out of
    // this text.
    if (m_Title_Model) m_Title_Model->text = item.Chinese;
    if (m_Title_EN) m_Title_EN->text = item.English;
    TransformExtensionsFunction::ChineseCharacterWithPinYin(
        m_Descripe.Get(), item.Describe_PinYin.empty() ? item.Describe : item.Describe_PinYin);
    if (!m_Descripe) return;
    PanelText::ScrollToTopAround(m_Descripe->gameObject());
    PanelText::ApplyLineBreaking(m_Descripe.Get());
    Canvas::ForceUpdateCanvases();
}
