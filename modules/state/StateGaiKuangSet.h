#pragma once
// The fact sheets of the countries, read as "ConfigStateGaiKuangSet" from "state-data": root
// "StateGaiKuangSet", array "StateGaiKuangs" of "StateGaiKuang" items. `Japanese` holds the English
// name (element "English").
#include <cstdint>
#include <string>
#include <vector>

#include "content/config/XmlMap.h"

struct StateGaiKuangItem {
    int32_t id = 0;
    std::string Chinese;
    std::string Japanese;
    std::string AssetName;
    std::string StateFullName;
    std::string Capital;
    std::string Location;
    std::string Area;
    std::string Population;
    std::string NationalDay;
    std::string Language;
    std::string Nation;
    std::string Religion;
    std::string Administrative;
    std::string Party;
    std::string BuildRelations;
    std::string TimeChange;
    std::string Currency;
    std::string InternationalTelephoneCode;

    static void DescribeXml(XmlMap<StateGaiKuangItem>& m);
};

struct StateGaiKuangSet {
    std::vector<StateGaiKuangItem> StateGaiKuangs;

    static void DescribeXml(XmlMap<StateGaiKuangSet>& m);
};
