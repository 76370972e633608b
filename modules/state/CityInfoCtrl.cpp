/*
 * Rebuilds the city list from one country's CityData. InitScrollViewList clears the old rows and
 * the running height, then AddRow clones the template once per name and grows the content by one
 * grid step. Height and row number are kept in the object between calls, so each fill resets them
 * before its first row.
 */
#include "modules/state/CityInfoCtrl.h"

#include "framework/TransformExtensionsFunction.h"
#include "modules/state/CityInfo.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/resources/Instantiate.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(CityInfoCtrl, [](auto& t) {
    t.Field("CountryName", &CityInfoCtrl::CountryName);
    t.Field("item", &CityInfoCtrl::item);
    t.Field("Content", &CityInfoCtrl::Content);
    t.Field("grid", &CityInfoCtrl::grid);
    t.Field("scrollBar", &CityInfoCtrl::scrollBar);
});

void CityInfoCtrl::Awake() {
    if (CityInfo* row = item.Get()) itemHeight = static_cast<RectTransform*>(row->transform())->sizeDelta.y;
}

void CityInfoCtrl::AddRow(const std::string& text) {
    RectTransform* content = Content.Get();
    CityInfo* original = item.Get();
    if (!content || !original) return;
    if (CityInfo* row = Instantiate(original, content)) {
        // Numbered like the fact sheet's rows.
        row->gameObject()->name = std::to_string(++m_rows);
        // Switched on here so that a template kept inactive in the scene still gives visible rows.
        row->gameObject()->SetActive(true);
        row->Init(text);
    }
    // Two rows with a cell height of 60 and a spacing of 10 give 2 * 70 = 140; the width stays 0
    // from the reset.
    if (GridLayoutGroup* layout = grid.Get()) contentSize.y += layout->cellSize.y + layout->spacing.y;
    content->sizeDelta = contentSize;
}

void CityInfoCtrl::InitScrollViewList(const CityData& cityData) {
    contentSize = {0, 0};
    m_rows = 0;
    if (RectTransform* content = Content.Get()) TransformExtensionsFunction::RemoveAllChild(content);
    if (cityData.CityNameList.empty()) {
        AddRow(cityData.CapitalChineseName + cityData.CapitalEnglishName);
    } else {
        for (const CityName& city : cityData.CityNameList) AddRow(city.ChineseName + city.EnglishName);
    }
    // Comes last because the normalized position is relative to the content's final height.
    if (ScrollRect* scroll = scrollBar.Get()) scroll->set_verticalNormalizedPosition(1);
}
