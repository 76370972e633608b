#pragma once
// One CLDR locale document (common/main/zh.xml, en.xml): the display names of territories,
// languages and currencies, and the exemplar cities of time zones.
#include <map>
#include <string>
#include <string_view>

class CldrLocaleReader {
public:
    struct Names {
        // By code: "FR" -> "法国". A territory with a short form ("HK" -> "香港") has it in
        // `shortTerritories` too; `variantTerritories` holds the variant forms ("Congo (DRC)").
        std::map<std::string, std::string> territories, shortTerritories, variantTerritories;
        std::map<std::string, std::string> languages;   // "fr" -> "法语"
        std::map<std::string, std::string> currencies;  // "EUR" -> "欧元" (the display name)
        std::map<std::string, std::string> cities;      // "Europe/Paris" -> "巴黎"
    };

    // False with `error` naming `label` when the text is not a CLDR locale document.
    static bool Parse(std::string_view xml, const std::string& label, Names& out, std::string& error);
};
