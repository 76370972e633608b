/*
 * Fills a country's fact panel: SetData finds the record by AssetName, pairs its values with the
 * fixed titles and shows the non-blank ones in consecutive rows. The rows form a pool that grows
 * by cloning a template row and is reused from country to country, so rows left over from a longer
 * sheet have to be hidden. The two date values first pass through a parser that turns several
 * notations into Chinese form and leaves what it cannot read as written.
 */
#include "modules/state/StateInfo.h"

#include <optional>
#include <regex>

#include "app/Utility.h"
#include "modules/state/AssetNameMap.h"
#include "modules/state/StateInfoOne.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/resources/Instantiate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(StateInfo, [](auto& t) {
    t.Field("m_NameC", &StateInfo::m_NameC);
    t.Field("m_NameE", &StateInfo::m_NameE);
    t.Field("m_DefaultOne", &StateInfo::m_DefaultOne);
    t.Field("m_ContentRect", &StateInfo::m_ContentRect);
});

// Index i names the same fact here and in the values array of SetData, so adding, removing or
// moving a title needs the same change there, and in the counts of 15.
const std::array<const char*, 15> StateInfo::m_titles = {
    "国名全称", "首都",     "位置",     "面积",         "人口数量",   "国庆日", "语言",        "民族",
    "宗教信仰", "行政区划", "主要政党", "与我国建交日", "与我国时差", "货币",   "国际电话代码"};

namespace {

struct Date {
    int year = 0;  // 0: none given
    int month = 0;
    int day = 0;
};

// Accepts a full English name or its first three letters in either case: "Aug" gives 8, while
// "Sept" gives 0, which Valid then rejects.
int MonthByName(const std::string& name) {
    static constexpr const char* kNames[] = {"january",   "february", "march",    "april",
                                             "may",       "june",     "july",     "august",
                                             "september", "october",  "november", "december"};
    const std::string lower = ToLowerAscii(name);
    for (int i = 0; i < 12; ++i) {
        const std::string full = kNames[i];
        if (lower == full || (lower.size() == 3 && full.compare(0, 3, lower) == 0)) return i + 1;
    }
    return 0;
}

// The table lets February have 29 days and the leap rule then decides. Without a year 29 February
// passes; in 1900 it fails, as 1900 divides by 100 but not by 400.
bool Valid(const Date& d) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1]) return false;
    const bool leap = d.year == 0 || (d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0));
    return d.month != 2 || d.day <= 28 || leap;
}

// A pattern must match the whole text, so the caller trims it first. Numeric dates without a year
// are read month first: "8/6" is 6 August.
std::optional<Date> ParseDate(const std::string& text) {
    static const std::regex ymd(R"(^(\d{4})\s*[-/.]\s*(\d{1,2})\s*[-/.]\s*(\d{1,2})$)");
    static const std::regex ymdZh("^(\\d{4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日$");
    static const std::regex md(R"(^(\d{1,2})\s*[-/]\s*(\d{1,2})$)");
    static const std::regex mdZh("^(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日$");
    static const std::regex dayMonth(R"(^(\d{1,2})\s+([A-Za-z]+)\.?(?:,?\s+(\d{4}))?$)");
    static const std::regex monthDay(R"(^([A-Za-z]+)\.?\s+(\d{1,2})(?:,?\s+(\d{4}))?$)");
    std::smatch m;
    Date d;
    // An optional year group that took no part in the match gives 0, the mark for no year.
    auto number = [&](int i) { return m[i].matched ? std::stoi(m[i].str()) : 0; };
    if (std::regex_match(text, m, ymd) || std::regex_match(text, m, ymdZh)) {
        d = {number(1), number(2), number(3)};
    } else if (std::regex_match(text, m, md) || std::regex_match(text, m, mdZh)) {
        d = {0, number(1), number(2)};
    } else if (std::regex_match(text, m, dayMonth)) {
        d = {number(3), MonthByName(m[2].str()), number(1)};
    } else if (std::regex_match(text, m, monthDay)) {
        d = {number(3), MonthByName(m[1].str()), number(2)};
    } else {
        return std::nullopt;
    }
    if (!Valid(d)) return std::nullopt;
    return d;
}

}  // namespace

// Text that is no valid date, or lacks a year that is wanted, comes back unchanged. Without the
// year, "1825-08-06" becomes "8月6日".
std::string StateInfo::FormatDate(const std::string& text, bool withYear) {
    std::optional<Date> d = ParseDate(Utility::Trim(text));
    if (!d || (withYear && d->year == 0)) return text;
    std::string monthDay = std::to_string(d->month) + "月" + std::to_string(d->day) + "日";
    return withYear ? std::to_string(d->year) + "年" + monthDay : monthDay;
}

// Rows must be requested in ascending order without gaps, because a new one is appended at the end
// whatever the index. Gives null when there is no template to clone.
StateInfoOne* StateInfo::Row(size_t index) {
    if (index < m_OneList.size()) return m_OneList[index].Get();
    StateInfoOne* original = m_DefaultOne.Get();
    if (!original) return nullptr;
    StateInfoOne* row = Instantiate(original, original->transform()->parent());
    if (!row) return nullptr;
    row->gameObject()->name = std::to_string(index + 1);
    row->transform()->set_localScale(Vector3::one());
    row->transform()->set_localPosition(Vector3::zero());
    m_OneList.push_back(row);
    return row;
}

void StateInfo::SetData(const CountryModeItem& countitem, const StateGaiKuangSet* GaiKuangSet) {
    // The lookup is built from the first set that yields entries and then kept; a different set
    // passed later is not read.
    if (ItemMap.empty() && GaiKuangSet) FillByAssetName(GaiKuangSet->StateGaiKuangs, ItemMap, "StateInfo");
    auto found = ItemMap.find(countitem.AssetName);
    // A country without a record leaves the panel as it was, still showing the previous facts.
    if (found == ItemMap.end()) return;
    const StateGaiKuangItem& f = found->second;
    if (Text* name = m_NameC.Get()) name->text.clear();
    if (Text* name = m_NameE.Get()) name->text = countitem.English;
    const std::string values[15] = {f.StateFullName,  f.Capital,    f.Location,
                                    f.Area,           f.Population, FormatDate(f.NationalDay, false),
                                    f.Language,       f.Nation,     f.Religion,
                                    f.Administrative, f.Party,      FormatDate(f.BuildRelations, true),
                                    f.TimeChange,     f.Currency,   f.InternationalTelephoneCode};
    size_t used = 0;
    for (size_t i = 0; i < 15; ++i) {
        const std::string value = Utility::Trim(values[i]);
        if (value.empty()) continue;
        if (StateInfoOne* row = Row(used)) {
            row->Show(m_titles[i], value);
            // Advances only when a row was filled, so blank values leave no gaps: a sheet with
            // just a capital and a currency uses rows 0 and 1.
            ++used;
        }
    }
    // After a country with three facts, one with two hides the row at index 2.
    for (size_t i = used; i < m_OneList.size(); ++i)
        if (StateInfoOne* row = m_OneList[i].Get()) row->Hide();
    if (RectTransform* content = m_ContentRect.Get()) {
        Vector3 p = content->localPosition();
        content->set_localPosition({p.x, 0, p.z});
    }
    Canvas::ForceUpdateCanvases();
}

void StateInfo::Show() {
    gameObject()->SetActive(true);
}

void StateInfo::Hide() {
    gameObject()->SetActive(false);
}
