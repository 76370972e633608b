/*
 * Builds Chinese and English sentences and short fact-sheet values from one country's facts. Each
 * overview starts from the summary in its language and appends languages, currency and area. The
 * summaries collect the clauses whose facts are present and then join them, so a gap leaves no
 * stray punctuation. Nothing is kept between calls.
 */
#include "tools/globe-content/countries/CountryTexts.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/globe-content/countries/ChineseNumber.h"

namespace {

// The last separator replaces the comma before the final part: with ", " and " and " three parts
// give "A, B and C", and two give "A and B". No parts give an empty string.
std::string Join(const std::vector<std::string>& parts, const std::string& comma, const std::string& last) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? last : comma;
        out += parts[i];
    }
    return out;
}

// Where the time is: "晚7小时" for a zone behind Beijing, "早2小时" for one ahead.
std::string Shift(double hoursAhead) {
    // The sign turns into the word, so the number is printed without it. Zero would come out as
    // "早0小时", which is why TimeText handles equality with Beijing before calling this.
    return std::string(hoursAhead < 0 ? "晚" : "早") + CountryTexts::Hours(std::fabs(hoursAhead)) + "小时";
}

}  // namespace

std::string CountryTexts::Hours(double hours) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", hours);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    // The two decimals guarantee a point, and the zero stripping stops there: 10 goes from "10.00"
    // to "10." and then "10", keeping its own zero.
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string CountryTexts::PopulationText(const CountryFacts::Country& c) {
    // The check also keeps a negative count from turning into a huge unsigned one.
    return c.population > 0 ? "约" + ChineseNumber::About(uint64_t(c.population)) : "";
}

std::string CountryTexts::AreaText(const CountryFacts::Country& c) {
    if (!c.hasOutline || c.areaKm2 < 1) return "";
    return "约" + ChineseNumber::About(uint64_t(std::llround(c.areaKm2))) + "平方公里";
}

std::string CountryTexts::LanguagesText(const CountryFacts::Country& c) {
    std::vector<std::string> names;
    for (const auto& l : c.languages) names.push_back(l.chinese);
    return Join(names, "、", "、");
}

std::string CountryTexts::CurrencyText(const CountryFacts::Country& c) {
    if (c.currencyChinese.empty()) return "";
    return c.currencyChinese + (c.currencyCode.empty() ? "" : "（" + c.currencyCode + "）");
}

std::string CountryTexts::LocationText(const CountryFacts::Country& c) {
    if (c.continent.empty()) return c.regionChinese;
    return c.regionChinese.empty() ? c.continent : c.continent + "（" + c.regionChinese + "）";
}

std::string CountryTexts::CapitalText(const CountryFacts::Country& c) {
    if (c.capitalChinese.empty()) return c.capitalEnglish;
    return c.capitalChinese + "（" + c.capitalEnglish + "）";
}

std::string CountryTexts::TimeText(const CountryFacts::Country& c) {
    if (c.hasTimeRange) {
        // Across several zones: the span, each end said as it lies from Beijing.
        double from = c.rangeFromHours, to = c.rangeToHours;
        // The end nearer Beijing is said first: -16 to -11.5 becomes "11.5至16". Taking fabs of a
        // zero end avoids printing "-0".
        if (to <= 0) return "比北京晚" + Hours(std::fabs(to)) + "至" + Hours(-from) + "小时";
        if (from >= 0) return "比北京早" + Hours(from) + "至" + Hours(to) + "小时";
        // Here the span has Beijing's time strictly inside it, so each end needs its own word.
        return "比北京" + Shift(from) + "至" + Shift(to);
    }
    if (!c.hasTimeDifference) return "";
    double standard = c.hoursAheadOfBeijing, summer = c.summerHoursAheadOfBeijing;
    std::string text = standard == 0 ? "与北京相同" : "比北京" + Shift(standard);
    // Summer time is mentioned only when it changes the hours; a zone at -1 and 0 reads
    // "晚1小时（夏令时与北京相同）".
    if (summer != standard)
        text += "（夏令时" + (summer == 0 ? std::string("与北京相同") : Shift(summer)) + "）";
    return text;
}

std::string CountryTexts::Summary(const CountryFacts::Country& c) {
    std::vector<std::string> clauses;
    if (!c.continent.empty()) clauses.push_back("位于" + c.continent);
    if (!c.capitalChinese.empty()) clauses.push_back("首都是" + c.capitalChinese);
    if (c.population > 0) clauses.push_back("人口" + PopulationText(c));
    if (clauses.empty()) return c.chinese + "。";
    return c.chinese + Join(clauses, "，", "，") + "。";
}

std::string CountryTexts::Overview(const CountryFacts::Country& c) {
    std::string text = Summary(c);
    if (!c.languages.empty()) text += "官方语言是" + LanguagesText(c) + "。";
    if (!c.currencyChinese.empty()) text += "通用货币是" + c.currencyChinese + "。";
    if (std::string area = AreaText(c); !area.empty()) text += "面积" + area + "。";
    return text;
}

std::string CountryTexts::SummaryEnglish(const CountryFacts::Country& c) {
    std::vector<std::string> sentences;
    if (!c.continentEnglish.empty()) sentences.push_back(c.english + " is in " + c.continentEnglish + ".");
    // Whichever sentence comes first names the country, and later ones refer back to it. A capital
    // that already ends in a full stop gets no second one.
    if (!c.capitalEnglish.empty())
        sentences.push_back(
            (sentences.empty() ? "The capital of " + c.english + " is " : std::string("Its capital is ")) +
            c.capitalEnglish + (c.capitalEnglish.back() == '.' ? "" : "."));
    if (c.population > 0)
        sentences.push_back("About " + ChineseNumber::AboutEnglish(uint64_t(c.population)) + " people live " +
                            (sentences.empty() ? "in " + c.english : std::string("there")) + ".");
    if (sentences.empty()) return c.english + ".";
    return Join(sentences, " ", " ");
}

std::string CountryTexts::OverviewEnglish(const CountryFacts::Country& c) {
    std::string text = SummaryEnglish(c);
    // Languages without an English name are dropped before counting, so "is" or "are" agrees with
    // the names really listed.
    std::vector<std::string> languages;
    for (const auto& l : c.languages)
        if (!l.english.empty()) languages.push_back(l.english);
    if (!languages.empty())
        text += std::string(" The official language") + (languages.size() > 1 ? "s are " : " is ") +
                Join(languages, ", ", " and ") + ".";
    if (!c.currencyEnglish.empty()) text += " The currency is the " + c.currencyEnglish + ".";
    if (c.hasOutline && c.areaKm2 >= 1)
        text += " It covers about " + ChineseNumber::AboutEnglish(uint64_t(std::llround(c.areaKm2))) +
                " square kilometres.";
    return text;
}
