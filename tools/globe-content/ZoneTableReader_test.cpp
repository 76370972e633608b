/*
 * Checks the reader on short inline tables and coordinates, so each rule can be seen next to its
 * input. Refused input matters as much as accepted input, and the error text is checked for label,
 * line and cause. The later tests cover what is derived from a zone: the continent and the main
 * zone of a country.
 */
#include "tools/globe-content/ZoneTableReader.h"

#include <gtest/gtest.h>

#include <tuple>

TEST(ZoneTableReader, IsoCoordinates) {
    struct Case {
        const char* text;
        bool ok;
        double lat, lon;
    };
    // The accepted rows cover both signs and both lengths; "+404251-0740023" carries seconds and a
    // minus as the separator. "+3114" has no second sign to split at, and "3114+12128" lacks the
    // first one.
    const Case cases[] = {
        {"+3114+12128", true, 31 + 14 / 60.0, 121 + 28 / 60.0},
        {"-3352+15113", true, -(33 + 52 / 60.0), 151 + 13 / 60.0},
        {"+404251-0740023", true, 40 + 42 / 60.0 + 51 / 3600.0, -(74 + 0 / 60.0 + 23 / 3600.0)},
        {"+0000+00000", true, 0, 0},
        {"+3114", false, 0, 0},
        {"3114+12128", false, 0, 0},
        {"+3160+12128", false, 0, 0},  // 60 minutes
        {"+9130+00000", false, 0, 0},  // past the pole
        {"+311+12128", false, 0, 0},   // odd digit count
        {"+3114+1212a", false, 0, 0},
    };
    for (const Case& c : cases) {
        // 99 is no expected result, so the "+0000+00000" row passes only if the zeros were really
        // written.
        double lat = 99, lon = 99;
        EXPECT_EQ(ZoneTableReader::ParseIsoCoordinate(c.text, lat, lon), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(lat, c.lat, 1e-9) << c.text;
            EXPECT_NEAR(lon, c.lon, 1e-9) << c.text;
        }
    }
}

TEST(ZoneTableReader, ZoneTables) {
    std::vector<ZoneTableReader::City> cities;
    std::string error;
    // The comment and the blank line must yield no city, and the fourth column is ignored, which
    // leaves two cities from four lines.
    ASSERT_TRUE(
        ZoneTableReader::Parse("# tz\n\nAE,OM,RE\t+2518+05518\tAsia/Dubai\tCrozet\r\n"
                               "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n",
                               "z.tab", cities, error))
        << error;
    ASSERT_EQ(cities.size(), 2u);
    EXPECT_EQ(cities[0].countries, (std::vector<std::string>{"AE", "OM", "RE"}));
    EXPECT_EQ(cities[0].name, "Dubai");
    EXPECT_EQ(cities[1].name, "New York");
    EXPECT_EQ(cities[1].zone, "America/New_York");
    EXPECT_LT(cities[1].longitude, -73);

    const std::pair<const char*, const char*> bad[] = {
        {"CN +3114+12128 Asia/Shanghai\n", "line 1"},  // spaces, not tabs
        {"#\ncn\t+3114+12128\tAsia/Shanghai\n", "line 2: bad country code"},
        {"CN\t+3114\tAsia/Shanghai\n", "line 1: bad coordinates"},
        {"CN\t+3114+12128\tShanghai\n", "line 1: bad zone name"},
    };
    for (const auto& [text, what] : bad) {
        std::vector<ZoneTableReader::City> out;
        EXPECT_FALSE(ZoneTableReader::Parse(text, "z.tab", out, error)) << text;
        EXPECT_NE(error.find(std::string("z.tab: ") + what), std::string::npos) << error;
    }
}

TEST(ZoneTableReader, Continents) {
    // The Atlantic and Indian rows show the country code deciding within one area: MV gives Asia
    // and MU gives Africa. "Etc" names no continent, so the answer is empty.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"CN", "Asia/Shanghai", "亚洲"},
        {"FR", "Europe/Paris", "欧洲"},
        {"EG", "Africa/Cairo", "非洲"},
        {"US", "America/New_York", "北美洲"},
        {"BR", "America/Sao_Paulo", "南美洲"},
        {"AU", "Australia/Sydney", "大洋洲"},
        {"FJ", "Pacific/Fiji", "大洋洲"},
        {"AQ", "Antarctica/Casey", "南极洲"},
        {"IS", "Atlantic/Reykjavik", "欧洲"},
        {"CV", "Atlantic/Cape_Verde", "非洲"},
        {"BM", "Atlantic/Bermuda", "北美洲"},
        {"MV", "Indian/Maldives", "亚洲"},
        {"MU", "Indian/Mauritius", "非洲"},
        {"SJ", "Arctic/Longyearbyen", "欧洲"},
        {"XX", "Etc/UTC", ""},
    };
    for (const auto& [code, zone, continent] : cases)
        EXPECT_EQ(ZoneTableReader::ContinentFor(code, zone), continent) << code << " " << zone;
}

TEST(ZoneTableReader, MainZonePrefersTheCountrysOwnLine) {
    std::vector<ZoneTableReader::City> single, shared;
    std::string error;
    ASSERT_TRUE(ZoneTableReader::Parse("JE\t+491101-0020624\tEurope/Jersey\n", "zone.tab", single, error));
    // JE also stands in the shared line, so its own line has something to win against, and GB
    // stands in two lines to show that the first is kept.
    ASSERT_TRUE(
        ZoneTableReader::Parse("GB,GG,IM,JE\t+513030-0000731\tEurope/London\n"
                               "GB\t+5130-00007\tEurope/Elsewhere\n",
                               "zone1970.tab", shared, error));
    auto zones = ZoneTableReader::MainZones(single, shared);
    EXPECT_EQ(zones["JE"], "Europe/Jersey");
    EXPECT_EQ(zones["GG"], "Europe/London") << "every code of a shared line";
    EXPECT_EQ(zones["GB"], "Europe/London") << "the first line that names it";
    // Uses count because the [] operator would insert an empty entry for a missing country.
    EXPECT_EQ(zones.count("FR"), 0u);
}
