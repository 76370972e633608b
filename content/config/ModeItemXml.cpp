/*
 * Gives the base fields their XML names; maps of derived records start from this one, so a change
 * here reaches those sets too.
 */
#include "content/config/ModeItemXml.h"

void XmlType<ModeItem>::Describe(XmlMap<ModeItem>& m) {
    m.Attribute("id", &ModeItem::id)
        .Element("Chinese", &ModeItem::Chinese)
        .Element("Chinese_PinYin", &ModeItem::Chinese_PinYin)
        .Element("English", &ModeItem::English)
        .Element("AssetName", &ModeItem::AssetName)
        .Element("Describe", &ModeItem::Describe)
        .Element("Describe_PinYin", &ModeItem::Describe_PinYin);
}
