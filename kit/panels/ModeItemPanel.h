#pragma once
// The model detail panel: Chinese title (with its pinyin when the item has one), English title,
// model title and the line-broken description.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

struct ModeItem;
class Text;

class ModeItemPanel : public Component {
    GLOBE_COMPONENT(ModeItemPanel)
public:
    Ref<Text> m_Title_CH;
    Ref<Text> m_Title_EN;
    Ref<Text> m_Title_Model;
    Ref<Text> m_Descripe;

    void SetData(const ModeItem& item);
};
