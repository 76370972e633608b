/*
 * Ties the fact-sheet structs to their XML: the set's mapping names the root and the array, and
 * each entry of that array fills one item, element by element.
 */
#include "modules/state/StateGaiKuangSet.h"

// The quoted names belong to the data and the member pointers to the code, so a field can be
// renamed here without touching the XML. Only id is read from an attribute and as a number; dates
// and figures stay plain text.
void StateGaiKuangItem::DescribeXml(XmlMap<StateGaiKuangItem>& m) {
    m.Attribute("id", &StateGaiKuangItem::id)
        .Element("Chinese", &StateGaiKuangItem::Chinese)
        .Element("English", &StateGaiKuangItem::Japanese)
        .Element("AssetName", &StateGaiKuangItem::AssetName)
        .Element("StateFullName", &StateGaiKuangItem::StateFullName)
        .Element("Capital", &StateGaiKuangItem::Capital)
        .Element("Location", &StateGaiKuangItem::Location)
        .Element("Area", &StateGaiKuangItem::Area)
        .Element("Population", &StateGaiKuangItem::Population)
        .Element("NationalDay", &StateGaiKuangItem::NationalDay)
        .Element("Language", &StateGaiKuangItem::Language)
        .Element("Nation", &StateGaiKuangItem::Nation)
        .Element("Religion", &StateGaiKuangItem::Religion)
        .Element("Administrative", &StateGaiKuangItem::Administrative)
        .Element("Party", &StateGaiKuangItem::Party)
        .Element("BuildRelations", &StateGaiKuangItem::BuildRelations)
        .Element("TimeChange", &StateGaiKuangItem::TimeChange)
        .Element("Currency", &StateGaiKuangItem::Currency)
        .Element("InternationalTelephoneCode", &StateGaiKuangItem::InternationalTelephoneCode);
}

void StateGaiKuangSet::DescribeXml(XmlMap<StateGaiKuangSet>& m) {
    m.Root("StateGaiKuangSet").Array("StateGaiKuangs", "StateGaiKuang", &StateGaiKuangSet::StateGaiKuangs);
}
