#pragma once
// CLDR's supplementalData.xml: where each territory lies (territory containment, the UN regions),
// its population and official languages (territoryInfo) and the currency it uses now
// (currencyData).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CldrSupplementalReader {
public:
    struct Territory {
        std::string continent;  // "150" (Europe) ... or "AQ"; see ContinentOf
        std::string region;     // the innermost UN region: "155" (Western Europe)
        int64_t population = 0;
        std::vector<std::string> officialLanguages;  // "official" and "de_facto_official", file order
        std::string currency;                        // the tender currency in use (no end date), "EUR"
    };

    // By code. False with `error` naming `label` when the text is not CLDR supplemental data.
    static bool Parse(std::string_view xml, const std::string& label, std::map<std::string, Territory>& out,
                      std::string& error);

    // The continent a UN region code stands for, as the app's country records name it:
    // 002 Africa, 142 Asia, 150 Europe, 009 Oceania, 003 (021 Northern America, 013 Central America
    // and 029 Caribbean) North America, 005 South America, and Antarctica for the territory AQ
    // (CLDR puts it in Outlying Oceania). Empty for any other code.
    static std::string ContinentChinese(const std::string& code);
    static std::string ContinentEnglish(const std::string& code);
};
