#pragma once
// The fact sheet of the country detail view: up to fifteen labelled rows (full name, capital, ...,
// telephone code), made on demand from a row template and reused; empty facts get no row.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "content/config/CountryModeItem.h"
#include "modules/state/StateGaiKuangSet.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class RectTransform;
class StateInfoOne;
class Text;

class StateInfo : public Component {
    GLOBE_COMPONENT(StateInfo)
public:
    Ref<Text> m_NameC, m_NameE;
    Ref<StateInfoOne> m_DefaultOne;
    Ref<RectTransform> m_ContentRect;
    std::vector<Ref<StateInfoOne>> m_OneList;
    std::map<std::string, StateGaiKuangItem> ItemMap;
    static const std::array<const char*, 15> m_titles;

    void SetData(const CountryModeItem& countitem, const StateGaiKuangSet* GaiKuangSet);
    void Show();
    void Hide();

    // A date as "M月d日" (withYear false) or "yyyy年M月d日"; text that is not a date comes back
    // unchanged. Dates are read as 1949-10-01, 1949/10/1, 1949.10.1, 1949年10月1日, "1 October 1949"
    // and "October 1, 1949"; without a year (10-01, 10月1日, "1 October") only for the month-day form.
    static std::string FormatDate(const std::string& text, bool withYear);

private:
    StateInfoOne* Row(size_t index);
};
