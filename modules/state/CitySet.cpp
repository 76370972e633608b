/*
 * Maps the city XML onto plain structs and gives access by number to their numbered name fields.
 * The DescribeXml methods bind element names to members for the config loader, while CityC and
 * CityJ reach the same members through two tables of member pointers. NewStateCtrl::CityDataOf
 * relies on this to loop over the ten pairs.
 */
#include "modules/state/CitySet.h"

namespace {

using Member = std::string CityItem::*;
// Entry n - 1 must be city n, here and in kEnglish, or Chinese and English names would be paired
// wrongly.
constexpr Member kChinese[] = {&CityItem::CityC1, &CityItem::CityC2, &CityItem::CityC3, &CityItem::CityC4,
                               &CityItem::CityC5, &CityItem::CityC6, &CityItem::CityC7, &CityItem::CityC8,
                               &CityItem::CityC9, &CityItem::CityC10};
constexpr Member kEnglish[] = {&CityItem::CityJ1, &CityItem::CityJ2, &CityItem::CityJ3, &CityItem::CityJ4,
                               &CityItem::CityJ5, &CityItem::CityJ6, &CityItem::CityJ7, &CityItem::CityJ8,
                               &CityItem::CityJ9, &CityItem::CityJ10};

// Returns a reference, so the fallback is a static string that outlives the call. n = 10 reads
// members[9]; n = 0 or 11 gives the empty string.
const std::string& Pair(const CityItem& item, const Member (&members)[10], int n) {
    static const std::string none;
    return n >= 1 && n <= 10 ? item.*members[n - 1] : none;
}

}  // namespace

const std::string& CityItem::CityC(int n) const {
    return Pair(*this, kChinese, n);
}
const std::string& CityItem::CityJ(int n) const {
    return Pair(*this, kEnglish, n);
}

// A further numbered city needs its two elements here, an entry in both tables above, and a larger
// array size and range in Pair.
void CityItem::DescribeXml(XmlMap<CityItem>& m) {
    m.Attribute("id", &CityItem::id)
        .Element("AssetName", &CityItem::AssetName)
        .Element("CountryCName", &CityItem::CountryCName)
        .Element("CountryJName", &CityItem::CountryJName)
        .Element("CapitalChineseName", &CityItem::CapitalChineseName)
        .Element("CapitalJapaneseName", &CityItem::CapitalJapaneseName)
        .Element("CityC1", &CityItem::CityC1)
        .Element("CityJ1", &CityItem::CityJ1)
        .Element("CityC2", &CityItem::CityC2)
        .Element("CityJ2", &CityItem::CityJ2)
        .Element("CityC3", &CityItem::CityC3)
        .Element("CityJ3", &CityItem::CityJ3)
        .Element("CityC4", &CityItem::CityC4)
        .Element("CityJ4", &CityItem::CityJ4)
        .Element("CityC5", &CityItem::CityC5)
        .Element("CityJ5", &CityItem::CityJ5)
        .Element("CityC6", &CityItem::CityC6)
        .Element("CityJ6", &CityItem::CityJ6)
        .Element("CityC7", &CityItem::CityC7)
        .Element("CityJ7", &CityItem::CityJ7)
        .Element("CityC8", &CityItem::CityC8)
        .Element("CityJ8", &CityItem::CityJ8)
        .Element("CityC9", &CityItem::CityC9)
        .Element("CityJ9", &CityItem::CityJ9)
        .Element("CityC10", &CityItem::CityC10)
        .Element("CityJ10", &CityItem::CityJ10);
}

void CitySet::DescribeXml(XmlMap<CitySet>& m) {
    m.Root("CitySet").Array("Citys", "City", &CitySet::Citys);
}
