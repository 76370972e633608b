/*
 * Turns a zero-based position and a country's names into a row's leading fields, all of them text;
 * an empty name still gets its field.
 */
#include "tools/globe-content/countries/CountryRow.h"

DemoDataReader::Fields CountryRow(size_t index, const CountryRowNames& n, bool narrated) {
    return {{"id", std::to_string(index + 1)},
            {"order", std::to_string(index)},
            {"asset", n.key},
            {"code", n.alpha2},
            {"zh", n.chinese},
            {"en", n.english},
            {"officialZh", n.officialChinese},
            {"continent", n.continent},
            {"continentEn", n.continentEnglish},
            {"showCountry", narrated ? "true" : "false"}};
}
