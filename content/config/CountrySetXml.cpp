/*
 * Elements inside Countries that are not named Country are skipped on reading.
 */
#include "content/config/CountrySetXml.h"

void XmlType<CountrySet>::Describe(XmlMap<CountrySet>& m) {
    m.Root("CountrySet").Array("Countries", "Country", &CountrySet::Countries);
}
