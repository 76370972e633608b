/*
 * Checks how fact sheets and city lists are read from XML, and how dates on the fact sheet are
 * worded. The records are small inline documents, so no scene or resource folder is needed. City
 * data is followed through two steps, from the parsed set to the list made by CityDataOf and then
 * to the lookup by asset name.
 */
#include <gtest/gtest.h>

#include "content/Utilities.h"
#include "modules/state/CitySet.h"
#include "modules/state/NewStateCtrl.h"
#include "modules/state/StateGaiKuangSet.h"
#include "modules/state/StateInfo.h"

TEST(StateSets, FactAndCityRecordsReadTheirElements) {
    auto facts = Utilities::ParseXmlConfig<StateGaiKuangSet>(
        "<StateGaiKuangSet><StateGaiKuangs><StateGaiKuang "
        "id=\"7\"><Chinese>法国</Chinese><English>France</English>"
        "<AssetName>france</AssetName><Capital>巴黎</Capital><Currency>欧元</Currency></StateGaiKuang>"
        "</StateGaiKuangs></StateGaiKuangSet>",
        "facts");
    // The ASSERT forms end the test here, before a null pointer or a missing element is used
    // below.
    ASSERT_TRUE(facts);
    ASSERT_EQ(facts->StateGaiKuangs.size(), 1u);
    const StateGaiKuangItem& f = facts->StateGaiKuangs[0];
    EXPECT_EQ(f.id, 7);
    EXPECT_EQ(f.Japanese, "France");  // the English name lives in "English"
    EXPECT_EQ(f.Capital, "巴黎");
    EXPECT_EQ(f.Currency, "欧元");
    // An element absent from the record leaves its field empty.
    EXPECT_EQ(f.Party, "");

    // The first city has pairs 1, 2 and 10. Pair 1 lacks its Chinese name, and the gap from 3 to 9
    // must not end the list, so 里昂 and 尼斯 are expected, in that order.
    auto cities = Utilities::ParseXmlConfig<CitySet>(
        "<CitySet><Citys><City "
        "id=\"1\"><AssetName>France</AssetName><CapitalChineseName>巴黎</CapitalChineseName>"
        "<CapitalJapaneseName>Paris</CapitalJapaneseName><CityC1></CityC1><CityJ1>Lost</CityJ1><CityC2>里昂</"
        "CityC2>"
        "<CityJ2>Lyon</CityJ2><CityC10>尼斯</CityC10><CityJ10>Nice</CityJ10></City>"
        "<City id=\"2\"><AssetName>france</AssetName><CapitalChineseName>巴黎</CapitalChineseName></City>"
        "</Citys></CitySet>",
        "cities");
    ASSERT_TRUE(cities);
    std::vector<CityData> list = NewStateCtrl::CityDataOf(cities.get());
    ASSERT_EQ(list.size(), 2u);
    // An empty Chinese name skips only its own pair.
    ASSERT_EQ(list[0].CityNameList.size(), 2u);
    EXPECT_EQ(list[0].CityNameList[0].ChineseName, "里昂");
    EXPECT_EQ(list[0].CityNameList[0].EnglishName, "Lyon");
    EXPECT_EQ(list[0].CityNameList[1].EnglishName, "Nice");
    EXPECT_EQ(list[0].CapitalEnglishName, "Paris");
    // The last record whose key matches, ignoring case; none gives an empty one.
    EXPECT_TRUE(NewStateCtrl::GetCityDataByAssetName(list, "FRANCE").CityNameList.empty());
    // Both "France" and "france" match; the lower-case spelling shows that the second record won,
    // which is also why the city list above is empty.
    EXPECT_EQ(NewStateCtrl::GetCityDataByAssetName(list, "FRANCE").AssetName, "france");
    CityData none = NewStateCtrl::GetCityDataByAssetName(list, "japan");
    EXPECT_TRUE(none.AssetName.empty() && none.CapitalChineseName.empty() && none.CityNameList.empty());

    EXPECT_TRUE(NewStateCtrl::CityDataOf(nullptr).empty());
    // A set that does not parse gives nothing at all.
    EXPECT_FALSE(
        Utilities::ParseXmlConfig<CitySet>("<CitySet><Citys><City id=\"x\"/></Citys></CitySet>", "bad"));
}

// Blanks around a date are ignored and leading zeros dropped. Impossible dates come back as
// written: month 13, or 29 February 1900, since a century year is a leap year only when divisible
// by 400, as 2000 is.
TEST(StateSets, FactDatesAreWrittenInChinese) {
    struct Case {
        const char* text;
        bool withYear;
        const char* shown;
    } cases[] = {
        {"1949-10-01", true, "1949年10月1日"},
        {"1949-10-01", false, "10月1日"},
        {"10-01", false, "10月1日"},
        {" 10/1 ", false, "10月1日"},
        {"October 1", false, "10月1日"},
        {"1 October 1949", true, "1949年10月1日"},
        {"July 14, 1789", true, "1789年7月14日"},
        {"1964年1月27日", true, "1964年1月27日"},
        {"10-01", true, "10-01"},  // no year to write
        {"1900-02-29", true, "1900-02-29"},
        {"2000-02-29", true, "2000年2月29日"},
        {"13-01", false, "13-01"},
        {"独立日", false, "独立日"},
        {"", false, ""},
    };
    // The input text is added to a failure message, so the failing row can be told apart.
    for (const Case& c : cases) EXPECT_EQ(StateInfo::FormatDate(c.text, c.withYear), c.shown) << c.text;
}
