/*
 * Checks the country set along three paths: from literal XML, from the built-in resource, and from
 * a bundle made in memory. The plain tests call XmlSerializerHelper directly and inspect the error
 * text, while the fixture tests go through Utilities, which returns null and logs the reason. The
 * last test writes damaged files of its own before loading them.
 */
#include "content/config/CountrySetXml.h"

#include <gtest/gtest.h>

#include <set>

#include "app/Utility.h"
#include "content/Utilities.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/resources/ResourceFolderFixture.h"
#include "testing/EngineFixture.h"

namespace {

// The first item lists Attraction before Chinese, against the declared order, so fields must be
// found by name. A Region element sits between the countries, and the second item has a negative
// id and leaves out Chinese, English and AssetName.
const char* kTwoCountries = R"(<?xml version="1.0" encoding="utf-8"?>
<CountrySet xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <Countries>
    <Country id="12">
      <Attraction>卢浮宫</Attraction>
      <Chinese>法国</Chinese>
      <English>France</English>
      <AssetName>france</AssetName>
      <Capital>巴黎</Capital>
      <Location> 欧洲 </Location>
      <ShowCountry>True</ShowCountry>
    </Country>
    <Region id="99"><Chinese>不是国家</Chinese></Region>
    <Country id="-4"><Chinese_PinYin>中#0x56FD#</Chinese_PinYin><Describe>概况</Describe><Describe_PinYin>p</Describe_PinYin><Dress>d</Dress><Food>f</Food></Country>
  </Countries>
</CountrySet>)";

}  // namespace

TEST(CountrySetXml, ReadsCountriesWithTheirBaseFields) {
    std::string error;
    auto set = XmlSerializerHelper::Deserialize<CountrySet>(kTwoCountries, &error, "ConfigCountrySet");
    ASSERT_TRUE(set) << error;
    ASSERT_EQ(set->Countries.size(), 2u) << "only Country items count";
    const CountryModeItem& france = set->Countries[0];
    EXPECT_EQ(france.id, 12);
    EXPECT_EQ(france.Chinese, "法国");
    EXPECT_EQ(france.English, "France");
    EXPECT_EQ(france.AssetName, "france");
    EXPECT_EQ(france.Attraction, "卢浮宫");
    // The stored text keeps its blanks; trimming happens when the continent is asked for.
    EXPECT_EQ(france.Location, " 欧洲 ");
    EXPECT_EQ(france.IsStateLocationType(), StateLocationType::OuZhou);
    EXPECT_TRUE(france.IsShowCountry());
    EXPECT_EQ(france.Describe, "") << "missing element stays empty";

    const CountryModeItem& second = set->Countries[1];
    EXPECT_EQ(second.id, -4);
    // The markup is kept as plain text here, not turned into a character.
    EXPECT_EQ(second.Chinese_PinYin, "中#0x56FD#");
    EXPECT_EQ(second.Describe, "概况");
    EXPECT_EQ(second.Describe_PinYin, "p");
    EXPECT_EQ(second.Dress, "d");
    EXPECT_EQ(second.Food, "f");
    // This item has no Location, so the Asia default applies.
    EXPECT_EQ(second.IsStateLocationType(), StateLocationType::YaZhou);
    EXPECT_FALSE(second.IsShowCountry());

    // Written back in the declared order, base fields first.
    std::string text = XmlSerializerHelper::Serialize(*set);
    // The texts searched for occur in the first country alone, so these positions all lie within
    // one item. Base fields precede ShowCountry, and Attraction comes last even though the input
    // had it first.
    EXPECT_LT(text.find("<Chinese>法国"), text.find("<Describe_PinYin />"));
    EXPECT_LT(text.find("<Describe_PinYin />"), text.find("<ShowCountry>True"));
    EXPECT_LT(text.find("<ShowCountry>True"), text.find("<Attraction>卢浮宫"));
    auto back = XmlSerializerHelper::Deserialize<CountrySet>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Countries[0].Attraction, "卢浮宫");
    EXPECT_EQ(back->Countries[1].Chinese_PinYin, "中#0x56FD#");
}

TEST(CountrySetXml, RootMustBeTheCountrySet) {
    std::string error;
    // Well-formed XML with the wrong root gives null, and the message names both the source and
    // the root it met.
    EXPECT_FALSE(XmlSerializerHelper::Deserialize<CountrySet>("<DinosaurSet><Countries/></DinosaurSet>",
                                                              &error, "ConfigCountrySet"));
    EXPECT_NE(error.find("ConfigCountrySet"), std::string::npos);
    EXPECT_NE(error.find("<DinosaurSet>"), std::string::npos) << error;
}

class CountrySetResource : public EngineFixture {};

TEST_F(CountrySetResource, BuiltInCountrySetLoads) {
    auto set = Utilities::InitXmlConfig<CountrySet>("ConfigCountrySet");
    ASSERT_TRUE(set);
    ASSERT_GE(set->Countries.size(), 5u);
    // China is expected at index 0, so reordering the built-in set breaks this test.
    const CountryModeItem& china = set->Countries[0];
    EXPECT_EQ(china.AssetName, "china");
    EXPECT_EQ(china.Chinese, "中国");
    EXPECT_EQ(china.English, "China");
    EXPECT_TRUE(china.IsShowCountry());
    EXPECT_EQ(china.IsStateLocationType(), StateLocationType::YaZhou);
    std::set<std::string> keys;
    for (const CountryModeItem& c : set->Countries) {
        EXPECT_FALSE(c.Chinese.empty()) << c.AssetName;
        EXPECT_FALSE(c.English.empty()) << c.AssetName;
        EXPECT_EQ(c.AssetName, Utility::Trim(c.AssetName)) << "keys carry no blanks";
        // insert reports false in second when the key was already there, so the failure names the
        // duplicate itself.
        EXPECT_TRUE(keys.insert(c.AssetName).second) << "duplicate key " << c.AssetName;
    }
    // A resource that does not exist gives null as well.
    EXPECT_FALSE(Utilities::InitXmlConfig<CountrySet>("ConfigNoSuchSet"));
}

TEST_F(CountrySetResource, SetInsideABundleReadsTheSame) {
    auto builtIn = Resources::Load<TextAsset>("ConfigCountrySet");
    ASSERT_TRUE(builtIn);
    BundleWriter writer("state-data");
    ASSERT_TRUE(writer.AddAsset("ConfigCountrySet.xml", BundleAssetKind::Text, builtIn->text,
                                BundleCompression::Zstd));
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(writer.WriteToMemory(bytes, error)) << error;
    // The buffer is moved into the loader, so bytes must not be used after this.
    auto bundle = AssetBundle::LoadFromMemory(std::move(bytes), 0, &error);
    ASSERT_TRUE(bundle) << error;
    auto text = bundle->LoadAsset<TextAsset>("ConfigCountrySet");
    ASSERT_TRUE(text);
    auto fromBundle = Utilities::ParseXmlConfig<CountrySet>(text->text, "state-data/ConfigCountrySet");
    auto fromResources = Utilities::InitXmlConfig<CountrySet>("ConfigCountrySet");
    ASSERT_TRUE(fromBundle);
    ASSERT_TRUE(fromResources);
    // Sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(fromBundle->Countries.size(), fromResources->Countries.size());
    for (size_t i = 0; i < fromBundle->Countries.size(); ++i)
        EXPECT_EQ(fromBundle->Countries[i].Describe, fromResources->Countries[i].Describe);
    bundle->Unload(true);
}

class BrokenSetResource : public ResourceFolderFixture {};

TEST_F(BrokenSetResource, MalformedSetIsLoggedWithItsNameAndLine) {
    Write("ConfigBrokenSet.xml",
          "<CountrySet>\n  <Countries>\n    <Country id=\"one\"/>\n  </Countries>\n</CountrySet>");
    Write("ConfigTornSet.xml", "<CountrySet>\n  <Countries>\n    <Country>\n  </Countries>\n</CountrySet>");
    EXPECT_FALSE(Utilities::InitXmlConfig<CountrySet>("ConfigBrokenSet"));
    EXPECT_TRUE(Logged({"[Utilities]", "ConfigBrokenSet", "line 3", "'one' is not a valid int32"}));
    EXPECT_FALSE(Utilities::InitXmlConfig<CountrySet>("ConfigTornSet"));
    EXPECT_TRUE(Logged({"ConfigTornSet", "line 4", "not well-formed"}));
}
