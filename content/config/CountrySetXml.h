#pragma once
// The XML form of CountrySet: root "CountrySet", wrapper "Countries" of "Country" items.
#include "content/config/CountryModeItemXml.h"
#include "content/config/CountrySet.h"

template <>
struct XmlType<CountrySet> {
    static void Describe(XmlMap<CountrySet>& m);
};
