#pragma once
// The XML form of CountrySet: root "CountrySet", wrapper "Countries" of "Country" items.
#include "content/CountryModeItemXml.h"
#include "content/CountrySet.h"

template <>
struct XmlType<CountrySet> {
    static void Describe(XmlMap<CountrySet>& m);
};
