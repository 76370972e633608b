/*
 * Lists the country's own elements after those of ModeItem; this call order is also the order in
 * which they are written.
 */
#include "content/config/CountryModeItemXml.h"

void XmlType<CountryModeItem>::Describe(XmlMap<CountryModeItem>& m) {
    m.Base<ModeItem>()
        .Element("ShowCountry", &CountryModeItem::ShowCountry)
        .Element("Location", &CountryModeItem::Location)
        .Element("Dress", &CountryModeItem::Dress)
        .Element("Food", &CountryModeItem::Food)
        .Element("Attraction", &CountryModeItem::Attraction);
}
