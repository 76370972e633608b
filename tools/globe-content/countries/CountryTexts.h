#pragma once
// The plain sentences said and shown about a country, assembled from its facts alone: a clause
// whose fact is missing is left out.
//   Summary(france)  "法国位于欧洲，首都是巴黎，人口约六千八百万。"
//   Overview(france) the summary, then its languages, currency and area
#include <string>

#include "tools/globe-content/countries/CountryFacts.h"

class CountryTexts {
public:
    static std::string Summary(const CountryFacts::Country& c);
    static std::string Overview(const CountryFacts::Country& c);
    // The same in English: "France is in Europe. Its capital is Paris. About 68 million people
    // live there."
    static std::string SummaryEnglish(const CountryFacts::Country& c);
    static std::string OverviewEnglish(const CountryFacts::Country& c);

    // Fact-sheet values; empty without the fact.
    static std::string PopulationText(const CountryFacts::Country& c);  // "约六千八百万"
    static std::string AreaText(const CountryFacts::Country& c);        // "约六十四万平方公里"
    static std::string LanguagesText(const CountryFacts::Country& c);   // "法语"; several with "、"
    static std::string CurrencyText(const CountryFacts::Country& c);    // "欧元（EUR）"
    static std::string LocationText(const CountryFacts::Country& c);  // "欧洲西欧" -> "欧洲（西欧）"
    static std::string CapitalText(const CountryFacts::Country& c);   // "巴黎（Paris）", or "Paris"
    // "比北京晚7小时", "比北京早1.5小时", "与北京相同"; with summer time
    // "比北京晚7小时（夏令时晚6小时）"; a country across zones (`hasTimeRange`) "比北京晚11.5至16小时".
    static std::string TimeText(const CountryFacts::Country& c);
    // Hours without trailing zeros: 7 -> "7", 5.5 -> "5.5", 5.75 -> "5.75".
    static std::string Hours(double hours);
};
