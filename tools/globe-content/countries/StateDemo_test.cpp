/*
 * Checks the demo content at three depths: rows and marker places from countries built by hand, a
 * generated module read back from its files, and copied flags loaded through the engine's
 * resources. The first test needs no installed data and hands the rows it got on to
 * FillMarkerPlaces. The other two read Debian's data and skip themselves when a file they look for
 * is missing.
 */
#include "tools/globe-content/countries/StateDemo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "content/config/CountrySetXml.h"
#include "content/config/XmlSerializerHelper.h"
#include "platform/resources/ResourceFolderFixture.h"
#include "platform/resources/Resources.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"
#include "tools/globe-content/DemoGenerator.h"

namespace fs = std::filesystem;

namespace {

// All other facts stay at their defaults, so a test knows exactly which ones it has set.
CountryFacts::Country Country(const std::string& code, const std::string& key, const std::string& flag) {
    CountryFacts::Country c;
    c.alpha2 = code;
    c.key = key;
    c.chinese = key + "中文";
    c.english = key;
    c.flag = flag;
    return c;
}

}  // namespace

TEST(StateDemo, RowsSkipFlaglessCountriesAndTakenKeys) {
    auto fr = Country("FR", "france", "/flags/france.png");
    fr.capitalEnglish = "Paris";
    // Nowhere has no Chinese name, so it must not take the second city place.
    fr.cities = {{"Europe/Paris", "Paris", "巴黎", 48.9, 2.3}, {"Europe/Nowhere", "Nowhere", "", 0, 0}};
    fr.hasOutline = true;
    fr.insideLatitude = 47.86;
    fr.insideLongitude = 1.83;
    // The same key as fr but later in the list: fr keeps it and this one is reported.
    auto twin = Country("FX", "france", "/flags/other.png");
    auto aq = Country("AQ", "antarctica", "");
    auto jp = Country("JP", "japan", "/flags/japan.png");
    StateDemo::Counts counts;
    std::vector<std::string> duplicates;
    // One country kept, one with a taken key, one without a flag, one kept: japan is fourth in the
    // list and still gets id 2, and with one narrated row only france is told.
    auto rows = StateDemo::Rows({fr, twin, aq, jp}, 1, counts, duplicates);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("asset"), "france");
    EXPECT_EQ(rows[1].at("asset"), "japan");
    EXPECT_EQ(rows[1].at("id"), "2");
    EXPECT_EQ(duplicates, std::vector<std::string>{"france"});
    EXPECT_EQ(counts.withoutFlag, 1);
    EXPECT_EQ(counts.flagless, std::vector<std::string>{"AQ antarctica中文"});
    // Only the narrated ones are ShowCountry; only cities with a Chinese name take a place.
    EXPECT_EQ(rows[0].at("showCountry"), "true");
    EXPECT_EQ(rows[1].at("showCountry"), "false");
    EXPECT_EQ(rows[0].at("cityC1"), "巴黎");
    EXPECT_EQ(rows[0].at("cityJ1"), "Paris");
    EXPECT_EQ(rows[0].at("cityC2"), "");
    // The last pair is present though empty; at() would throw if the field were missing.
    EXPECT_EQ(rows[0].at("cityJ10"), "");
    // Unknown facts stay empty.
    EXPECT_EQ(rows[1].at("population"), "");
    EXPECT_EQ(rows[1].at("timeChange"), "");
    EXPECT_EQ(rows[1].at("latitude"), "");
    EXPECT_EQ(counts.countries, 2);
    // Only fr has a capital, population, languages or currency; jp has just its names, key and
    // flag.
    EXPECT_EQ(counts.withFacts, 1);
    EXPECT_EQ(counts.withCities, 1);
    EXPECT_EQ(counts.withMarker, 1);
    EXPECT_EQ(counts.narrated, 1);

    // Markers for the rows with a position, in the scene's empty StateMarkers only.
    auto scene = nlohmann::ordered_json::parse(R"({"scene": "State", "objects": [
        {"name": "Globe", "components": [{"type": "StateMarkers", "places": []}],
         "children": [{"name": "Other", "components": [{"type": "StateMarkers", "places": ["x 1 2"]}]}]}]})");
    StateDemo::FillMarkerPlaces(scene, rows);
    // The position is printed with four decimals, and japan, without an outline, gets no place.
    EXPECT_EQ(scene["objects"][0]["components"][0]["places"],
              nlohmann::ordered_json::array({"france 47.8600 1.8300"}));
    // This component sits below "children", so the walk reaches it and must leave its list alone.
    EXPECT_EQ(scene["objects"][0]["children"][0]["components"][0]["places"],
              nlohmann::ordered_json::array({"x 1 2"}));
}

// The generated countries module from the installed Debian data, for a few countries.
TEST(StateDemo, BundleSourceForAFewCountries) {
    TempDir temp;
    auto Dir = [&](const char* name) { return fs::path(temp.path) / name; };
    DemoGenerator::Options options;
    // The first missing input skips the test, since the expected texts below come from the real
    // data.
    for (const std::string& path : {options.isoCodesJson, options.countryFacts.cldrZh,
                                    options.countryFacts.kgeographyMaps.front(), options.countryFacts.dcw})
        if (!fs::exists(path)) GTEST_SKIP() << path << " is missing";
    options.output = Dir("src").string();
    options.itemLimit = 5;  // the featured CN, JP, US, GB, FR
    options.voiceItems = 2;
    // With voices off the first two countries still count as narrated, which the checks on
    // IsShowCountry and on the counts rely on.
    options.voices = false;
    DemoGenerator generator;
    std::string error;
    ASSERT_TRUE(generator.Generate(options, error)) << error;

    auto countries =
        XmlSerializerHelper::Load<CountrySet>(Dir("src/state-data/ConfigCountrySet.xml").string(), &error);
    ASSERT_TRUE(countries) << error;
    // Has to stop the test on failure, because the items at index 1 and 4 are used below.
    ASSERT_EQ(countries->Countries.size(), 5u);
    std::set<std::string> keys;
    for (const auto& c : countries->Countries) EXPECT_TRUE(keys.insert(c.AssetName).second) << c.AssetName;
    // Last of the five and so past the two narrated ones, while index 1 is the second of them.
    const CountryModeItem& france = countries->Countries[4];
    EXPECT_EQ(france.AssetName, "france");
    EXPECT_EQ(france.Location, "欧洲");
    // Searching backwards from position 0 can match only at the very start, so the population
    // figure that follows may change with the data.
    EXPECT_EQ(france.Describe.rfind("法国位于欧洲，首都是巴黎，人口约", 0), 0u) << france.Describe;
    EXPECT_EQ(france.Dress, "");  // no source: the tab has nothing to show
    EXPECT_EQ(france.Attraction, "");
    EXPECT_TRUE(countries->Countries[1].IsShowCountry());
    EXPECT_FALSE(france.IsShowCountry());

    // Compared as text and not loaded, so the element names and the short form of empty elements,
    // such as <Party />, are checked too.
    std::string facts = ReadFile(Dir("src/state-data/ConfigStateGaiKuangSet.xml"));
    for (const char* line :
         {"<Capital>巴黎（Paris）</Capital>", "<Location>欧洲（西欧）</Location>",
          "<TimeChange>比北京晚7小时（夏令时晚6小时）</TimeChange>", "<Currency>欧元（EUR）</Currency>",
          "<Language>法语</Language>", "<NationalDay />", "<Party />"})
        EXPECT_NE(facts.find(line), std::string::npos) << line;
    std::string cities = ReadFile(Dir("src/state-data/ConfigCitySet.xml"));
    for (const char* line :
         {"<CapitalChineseName>东京</CapitalChineseName>", "<CityC1>巴黎</CityC1>", "<CityJ1>Paris</CityJ1>"})
        EXPECT_NE(cities.find(line), std::string::npos) << line;

    // Each source has to appear as a list entry, with the dash before and a space after its name,
    // so a mention elsewhere in the note is not enough.
    std::string about = ReadFile(Dir("src/state-data/about.txt"));
    for (const char* source :
         {"unicode-cldr-core", "kgeography-data", "tzdata", "gmt-dcw", "iso-codes", "espeak-ng"})
        EXPECT_NE(about.find(std::string("- ") + source + " "), std::string::npos) << source;
    EXPECT_NE(about.find("licence: Unicode-DFS-2016"), std::string::npos) << about;
    EXPECT_NE(about.find("5 with a flag"), std::string::npos) << about;
    EXPECT_EQ(generator.stateCounts().narrated, 2);
    EXPECT_FALSE(fs::exists(Dir("src/state-models/france.json"))) << "no made-up models";
}

// The fixture supplies Root(), the folder below which Resources finds "flag/france".
class StateFlagsTest : public ResourceFolderFixture {};

// kgeography's flags are palette pictures; the engine's built-in loader must read them as they are.
TEST_F(StateFlagsTest, CopiedFlagsLoadAsBuiltInSprites) {
    CountryFacts::Sources sources;
    // The paths set by default in Sources are the ones looked for.
    if (!fs::exists(sources.kgeographyMaps.front()) || !fs::exists(sources.cldrZh))
        GTEST_SKIP() << "kgeography-data or unicode-cldr-core is not installed";
    // Outlines play no part in the flags, so the test can run without them; Read must accept the
    // empty path.
    sources.dcw.clear();
    // One country with a flag picture and one without.
    sources.only = {"FR", "AQ"};
    std::vector<CountryFacts::Country> facts;
    std::string error;
    ASSERT_TRUE(CountryFacts::Read(sources, facts, error)) << error;
    int written = 0;
    ASSERT_TRUE(StateDemo::WriteFlags(facts, Root() + "/flag", written, error)) << error;
    EXPECT_EQ(written, 1);  // Antarctica has no flag
    EXPECT_FALSE(fs::exists(Root() + "/flag/antarctica.png"));

    auto sprite = Resources::Load<Sprite>("flag/france");
    ASSERT_TRUE(sprite);
    // The size shows that the picture was decoded and not merely found.
    EXPECT_EQ(sprite->rect.width, 300);
    EXPECT_EQ(sprite->rect.height, 200);
    // Copying again leaves the pictures as they are.
    auto before = fs::last_write_time(Root() + "/flag/france.png");
    ASSERT_TRUE(StateDemo::WriteFlags(facts, Root() + "/flag", written, error)) << error;
    // Overwriting would give the file a new write time, so equal times show that the second call
    // left it alone.
    EXPECT_EQ(fs::last_write_time(Root() + "/flag/france.png"), before);
}
