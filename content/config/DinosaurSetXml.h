#pragma once
// The XML form of DinosaurSet.
#include "content/config/DinosaurSet.h"
#include "content/config/ModeItemXml.h"

template <>
struct XmlType<DinosaurSet> {
    static void Describe(XmlMap<DinosaurSet>& m);
};
