#pragma once
// The cities of the countries, read as "ConfigCitySet" from "state-data": root "CitySet", array
// "Citys" of "City" items. Elements with "J" or "Japanese" in their names hold English names.
#include <cstdint>
#include <string>
#include <vector>

#include "content/config/XmlMap.h"

struct CityItem {
    int32_t id = 0;
    std::string AssetName;
    std::string CountryCName;
    std::string CountryJName;
    std::string CapitalChineseName;
    std::string CapitalJapaneseName;
    std::string CityC1;
    std::string CityJ1;
    std::string CityC2;
    std::string CityJ2;
    std::string CityC3;
    std::string CityJ3;
    std::string CityC4;
    std::string CityJ4;
    std::string CityC5;
    std::string CityJ5;
    std::string CityC6;
    std::string CityJ6;
    std::string CityC7;
    std::string CityJ7;
    std::string CityC8;
    std::string CityJ8;
    std::string CityC9;
    std::string CityJ9;
    std::string CityC10;
    std::string CityJ10;

    // The Chinese and English name of city n (1 to 10); empty for any other n.
    const std::string& CityC(int n) const;
    const std::string& CityJ(int n) const;

    static void DescribeXml(XmlMap<CityItem>& m);
};

struct CitySet {
    std::vector<CityItem> Citys;

    static void DescribeXml(XmlMap<CitySet>& m);
};
