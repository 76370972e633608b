#pragma once
// The city list of the country detail view: one row per city of the country ("巴黎Paris"), or the
// capital alone when the country's record lists no city.
#include <string>

#include "modules/state/CityData.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class CityInfo;
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
class Text;

class CityInfoCtrl : public Component {
    GLOBE_COMPONENT(CityInfoCtrl)
public:
    Ref<Text> CountryName;
    Ref<CityInfo> item;  // the row template
    Ref<RectTransform> Content;
    float itemHeight = 0;
    Ref<GridLayoutGroup> grid;
    // Scrolled to the top after each fill.
    Ref<ScrollRect> scrollBar;
    Vector2 contentSize;

    void InitScrollViewList(const CityData& cityData);

    void Awake() override;

private:
    void AddRow(const std::string& text);

    int m_rows = 0;
};
