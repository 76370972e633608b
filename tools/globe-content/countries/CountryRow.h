#pragma once
// The fields every country row of the demo sets starts with, whatever its source: "id" (from 1),
// "order" (from 0), "asset", "code", "zh", "en", "officialZh", "continent", "continentEn" and
// "showCountry" ("true" for a narrated country).
#include <cstddef>
#include <string>

#include "tools/globe-content/DemoDataReader.h"

struct CountryRowNames {
    std::string key, alpha2, chinese, english, officialChinese, continent, continentEnglish;
};

DemoDataReader::Fields CountryRow(size_t index, const CountryRowNames& names, bool narrated);
