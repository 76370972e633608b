#pragma once
// The XML form of ModeItem: attribute "id", then the elements "Chinese", "Chinese_PinYin",
// "English", "AssetName", "Describe", "Describe_PinYin". Derived records start with
// `m.Base<ModeItem>()` and add their elements after it.
#include "content/config/ModeItem.h"
#include "content/config/XmlMap.h"

template <>
struct XmlType<ModeItem> {
    static void Describe(XmlMap<ModeItem>& m);
};
