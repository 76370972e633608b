/*
 * Runs both CLDR readers over short excerpts embedded as strings, so no data files are needed. The
 * excerpts keep the awkward entries of the real documents: alternative names, groupings that
 * overlap the region tree, currencies that have ended. Each test also feeds its reader a document
 * with the wrong root element and expects the error to name the file.
 */
#include <gtest/gtest.h>

#include "tools/globe-content/countries/CldrLocaleReader.h"
#include "tools/globe-content/countries/CldrSupplementalReader.h"

// Lines of unicode-cldr-core's common/main/zh.xml, in its nesting.
constexpr const char* kZh = R"(<?xml version="1.0" encoding="UTF-8" ?>
<ldml>
	<localeDisplayNames>
		<languages>
			<language type="fr">法语</language>
			<language type="zh">中文</language>
			<language type="zh" alt="menu">中文（普通话）</language>
		</languages>
		<territories>
			<territory type="155">西欧</territory>
			<territory type="FR">法国</territory>
			<territory type="HK">中国香港特别行政区</territory>
			<territory type="HK" alt="short">香港</territory>
			<territory type="CD">刚果（金）</territory>
			<territory type="CD" alt="variant">刚果民主共和国</territory>
		</territories>
	</localeDisplayNames>
	<dates>
		<timeZoneNames>
			<zone type="Europe/Paris">
				<exemplarCity>巴黎</exemplarCity>
			</zone>
		</timeZoneNames>
	</dates>
	<numbers>
		<currencies>
			<currency type="EUR">
				<displayName>欧元</displayName>
				<displayName count="other">欧元</displayName>
				<symbol>€</symbol>
			</currency>
		</currencies>
	</numbers>
</ldml>
)";

// Covers each kind of name the reader collects, with HK and CD showing that an alternative form
// goes to its own map and leaves the plain name alone.
TEST(CldrLocaleReader, NamesOfAnExcerpt) {
    CldrLocaleReader::Names names;
    std::string error;
    // A failed parse stops the test here, because the at() calls below would throw on empty maps.
    ASSERT_TRUE(CldrLocaleReader::Parse(kZh, "zh.xml", names, error)) << error;
    EXPECT_EQ(names.territories.at("FR"), "法国");
    EXPECT_EQ(names.territories.at("HK"), "中国香港特别行政区");
    EXPECT_EQ(names.shortTerritories.at("HK"), "香港");
    EXPECT_EQ(names.variantTerritories.at("CD"), "刚果民主共和国");
    // Region codes sit among the territories, which is how a region's name can be looked up like a
    // country's.
    EXPECT_EQ(names.territories.at("155"), "西欧");
    EXPECT_EQ(names.languages.at("zh"), "中文");  // the menu form is another name
    // The excerpt has a second displayName with a count; the plain one must be taken.
    EXPECT_EQ(names.currencies.at("EUR"), "欧元");
    EXPECT_EQ(names.cities.at("Europe/Paris"), "巴黎");

    // Well-formed XML with another root must be refused too, not read as a locale without names.
    EXPECT_FALSE(CldrLocaleReader::Parse("<supplementalData/>", "x.xml", names, error));
    EXPECT_NE(error.find("x.xml"), std::string::npos);
}

// Lines of common/supplemental/supplementalData.xml.
constexpr const char* kSupplemental = R"(<supplementalData>
	<currencyData>
		<region iso3166="FR">
			<currency iso4217="EUR" from="1999-01-01"/>
			<currency iso4217="FRF" from="1960-01-01" to="2002-02-17"/>
		</region>
		<region iso3166="ZW">
			<currency iso4217="USD" from="2009-04-12"/>
			<currency iso4217="ZWL" from="2009-02-02" to="2009-04-12"/>
		</region>
		<region iso3166="CU">
			<currency iso4217="CUP" from="1859-01-01"/>
		</region>
		<region iso3166="ZZ">
			<currency iso4217="XAG" tender="false"/>
		</region>
	</currencyData>
	<territoryContainment>
		<group type="001" contains="019 002 150 142 009"/>
		<group type="001" contains="EU EZ UN" status="grouping"/>
		<group type="150" contains="154 155 151 039"/>
		<group type="155" contains="AT BE CH DE FR LI LU MC NL"/>
		<group type="EU" contains="AT BE FR" status="grouping"/>
		<group type="019" contains="021 013 029 005"/>
		<group type="019" contains="003 419" status="grouping"/>
		<group type="003" contains="021 013 029" grouping="true"/>
		<group type="021" contains="BM CA GL PM US"/>
		<group type="013" contains="BZ CR GT HN MX NI PA SV"/>
		<group type="029" contains="AG CU JM"/>
		<group type="005" contains="AR BO BR"/>
		<group type="009" contains="053 054 057 061 QO"/>
		<group type="053" contains="AU CC CX HM NF NZ"/>
		<group type="QO" contains="AQ AC CP DG TA"/>
		<group type="002" contains="015 011 017 014 018"/>
		<group type="018" contains="BW LS NA SZ ZA"/>
		<group type="142" contains="145 143 030 034 035"/>
		<group type="030" contains="CN HK JP KP KR MN MO TW"/>
	</territoryContainment>
	<territoryInfo>
		<territory type="FR" gdp="2856000000000" literacyPercent="99" population="67848200">
			<languagePopulation type="fr" populationPercent="99" officialStatus="official"/>
			<languagePopulation type="en" populationPercent="39"/>
		</territory>
		<territory type="US" population="332639000">
			<languagePopulation type="en" populationPercent="96" officialStatus="de_facto_official"/>
			<languagePopulation type="es" populationPercent="9.6" officialStatus="official_regional"/>
		</territory>
		<territory type="ZA" population="56978600">
			<languagePopulation type="en" populationPercent="31" officialStatus="official"/>
			<languagePopulation type="zu" populationPercent="24" officialStatus="official"/>
		</territory>
	</territoryInfo>
</supplementalData>
)";

// One excerpt serves all the checks. Some territories appear in a single section only, such as JP
// in the containment or ZW in the currencies, so the test also shows that entries are made from
// any of the three.
TEST(CldrSupplementalReader, PlacesPopulationLanguagesCurrency) {
    std::map<std::string, CldrSupplementalReader::Territory> t;
    std::string error;
    ASSERT_TRUE(CldrSupplementalReader::Parse(kSupplemental, "s.xml", t, error)) << error;

    // Groupings (the EU, "Americas" as 003 + 419) are not where a country lies; North America is
    // Northern and Central America with the Caribbean.
    const std::tuple<const char*, const char*, const char*> places[] = {
        {"FR", "欧洲", "155"},   {"US", "北美洲", "021"}, {"MX", "北美洲", "013"},
        {"JM", "北美洲", "029"}, {"BR", "南美洲", "005"}, {"AU", "大洋洲", "053"},
        {"ZA", "非洲", "018"},   {"JP", "亚洲", "030"},   {"AQ", "南极洲", ""},
    };
    // JM climbs from 029 to 003 and BR stops at once at 005, which is both its region and its
    // continent. AQ is placed by its own code and so has no region.
    for (const auto& [code, continent, region] : places) {
        // The check for presence comes first because t[code] would otherwise create the entry it
        // is meant to find.
        ASSERT_TRUE(t.count(code)) << code;
        EXPECT_EQ(CldrSupplementalReader::ContinentChinese(t[code].continent), continent) << code;
        EXPECT_EQ(t[code].region, region) << code;
    }
    // MX reaches 003 only through the parent the reader sets for 013; the plain tree would lead to
    // 019, which is no continent here.
    EXPECT_EQ(CldrSupplementalReader::ContinentEnglish(t["MX"].continent), "North America");

    EXPECT_EQ(t["FR"].population, 67848200);
    EXPECT_EQ(t["FR"].officialLanguages, std::vector<std::string>{"fr"});
    EXPECT_EQ(t["US"].officialLanguages, std::vector<std::string>{"en"});  // not the regional one
    // Both languages are kept, in file order.
    EXPECT_EQ(t["ZA"].officialLanguages, (std::vector<std::string>{"en", "zu"}));
    EXPECT_EQ(t["FR"].currency, "EUR");  // the franc has ended
    // The excerpt lists two currencies for ZW, and the one with an end date must lose.
    EXPECT_EQ(t["ZW"].currency, "USD");
    EXPECT_EQ(t["CU"].currency, "CUP");
    // The reader makes no entry for ZZ, as its one currency is skipped; the brackets here add an
    // empty one.
    EXPECT_EQ(t["ZZ"].currency, "");  // not legal tender

    // The map still holds the first result at this point; a refused document does not touch it.
    EXPECT_FALSE(CldrSupplementalReader::Parse("<ldml/>", "s.xml", t, error));
    EXPECT_NE(error.find("s.xml"), std::string::npos);
}
