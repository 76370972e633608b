#pragma once
// The text-and-picture tab of the country detail view: the country's names, and the overview,
// sights, dress or food text with its picture from "state-models".
#include <optional>
#include <string>

#include "content/config/CountryModeItem.h"
#include "modules/state/BottomTabType.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class ButtonController;
class Image;
class Text;

class StateTabShowOne : public Component {
    GLOBE_COMPONENT(StateTabShowOne)
public:
    Ref<Text> m_Title_C, m_Title_E, m_Describe;
    std::optional<CountryModeItem> m_Item;
    Vector2 stateSectorSize{675, 500};

    void Init(ButtonController* buttonController);
    void SetData(const CountryModeItem& country);
    void ShowTab(StateBottomTabType tab, Image* image);
    void HideTab();
    void SetTexture(Image* image, const std::string& assetName);
};
