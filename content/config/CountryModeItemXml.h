#pragma once
// The XML form of CountryModeItem: the ModeItem fields, then "ShowCountry", "Location", "Dress",
// "Food" and "Attraction".
#include "content/config/CountryModeItem.h"
#include "content/config/ModeItemXml.h"

template <>
struct XmlType<CountryModeItem> {
    static void Describe(XmlMap<CountryModeItem>& m);
};
