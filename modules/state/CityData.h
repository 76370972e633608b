#pragma once
// A country's cities as the city list shows them, made from a CityItem at run time.
#include <string>
#include <vector>

struct CityName {
    std::string ChineseName;
    std::string EnglishName;
};

struct CityData {
    std::string AssetName;
    std::string CountryCName;
    std::string CountryEName;
    std::string CapitalChineseName;
    std::string CapitalEnglishName;
    std::vector<CityName> CityNameList;
};
