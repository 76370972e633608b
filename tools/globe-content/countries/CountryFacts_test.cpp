/*
 * Checks the country tools from the bottom up: map parsing, ring areas and inside points, zone
 * offsets, the finished sentences, and at the end a full read of the installed Debian data. The
 * geometry, parsing and sentence tests carry their input with them, so they run on any machine.
 * The zone test and the last test look for installed files first and skip themselves when those
 * are missing. Sentence tests fill a Country by hand, which keeps a wording failure apart from a
 * reading failure.
 */
#include "tools/globe-content/countries/CountryFacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tools/globe-content/countries/CountryTexts.h"
#include "tools/globe-content/countries/KGeographyMapReader.h"
#include "tools/globe-content/countries/OutlineGeometry.h"
#include "tools/globe-content/countries/ZoneOffset.h"

namespace {

// Probes one file for each of the packages named in the skip message, with the first kgeography
// map standing for the rest. The map list must not be empty, which the default Sources ensures.
bool Installed(const CountryFacts::Sources& s) {
    for (const std::string& path : {s.cldrZh, s.cldrSupplemental, s.kgeographyMaps.front(), s.dcw})
        if (!std::filesystem::exists(path)) return false;
    return true;
}

// A country with the facts the sentences draw on, so that a test can clear one at a time and watch
// its clause go. The flag, the cities and the official names stay empty because no sentence uses
// them. The exact population and area are deliberately unround: the expected texts show them
// shortened.
CountryFacts::Country France() {
    CountryFacts::Country c;
    c.chinese = "法国";
    c.english = "France";
    c.continent = "欧洲";
    c.continentEnglish = "Europe";
    c.regionChinese = "西欧";
    c.capitalChinese = "巴黎";
    c.capitalEnglish = "Paris";
    c.population = 67848200;
    c.languages = {{"fr", "法语", "French"}};
    c.currencyCode = "EUR";
    c.currencyChinese = "欧元";
    c.currencyEnglish = "Euro";
    c.hasOutline = true;
    c.areaKm2 = 547395;
    c.hasTimeDifference = true;
    c.hoursAheadOfBeijing = -7;
    c.summerHoursAheadOfBeijing = -6;
    return c;
}

}  // namespace

TEST(KGeographyMapReader, DivisionsWithCapitalsAndFlags) {
    // Lines of kgeography-data's world.kgm.
    const char* kgm = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE kgeographyMap>
<map>
	<mapFile>world.png</mapFile>
	<division>
		<name>Not a Nation</name>
		<ignore>yes</ignore>
	</division>
	<division>
		<name>Algeria</name>
		<flag>algeria.png</flag>
		<capital>Algiers</capital>
	</division>
	<division>
		<name>Greenland (Denmark)</name>
		<capital>Nuuk</capital>
		<ignore>allowClickMode</ignore>
	</division>
</map>
)";
    std::vector<KGeographyMapReader::Division> out;
    std::string error;
    ASSERT_TRUE(KGeographyMapReader::Parse(kgm, "world.kgm", out, error)) << error;
    // Three divisions go in and two come out: the one ignored with "yes" is dropped, while
    // "allowClickMode" keeps Greenland in the list.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "Algeria");
    EXPECT_EQ(out[0].capital, "Algiers");
    EXPECT_EQ(out[0].flag, "algeria.png");
    // Greenland has no flag element, which must read as an empty string and not carry over
    // Algeria's picture.
    EXPECT_EQ(out[1].flag, "");
    // Well-formed XML with another root element is refused, so a file of the wrong kind does not
    // pass as a map without divisions.
    EXPECT_FALSE(KGeographyMapReader::Parse("<ldml/>", "x.kgm", out, error));
}

TEST(OutlineGeometry, AreasAndInsidePoints) {
    // One degree square on the equator: (π R / 180)² times the sine factor, about 12364 km².
    DcwOutlineReader::Ring square = {{0, 10}, {0, 11}, {1, 11}, {1, 10}};
    EXPECT_NEAR(OutlineGeometry::RingArea(square), 12364, 15);
    // The same square across the date line, its longitudes as a file may hold them.
    DcwOutlineReader::Ring wrapped = {{0, 179.5}, {0, -179.5}, {1, -179.5}, {1, 179.5}};
    // The stored longitudes lie 359 degrees apart although the square is one degree wide, so the
    // step has to be taken the short way round to get the same area.
    EXPECT_NEAR(OutlineGeometry::RingArea(wrapped), 12364, 15);
    // Run the other way round, same area.
    DcwOutlineReader::Ring reversed(square.rbegin(), square.rend());
    // Reversing a ring flips the sign of a signed area sum; the result must be positive either
    // way.
    EXPECT_NEAR(OutlineGeometry::RingArea(reversed), 12364, 15);

    // A U whose middle is outside: the point must land in one arm.
    DcwOutlineReader::Ring u = {{0, 0}, {0, 10}, {10, 10}, {10, 8}, {2, 8}, {2, 2}, {10, 2}, {10, 0}};
    // The average of the U's corners is latitude 5.5, longitude 5, which falls in the open notch,
    // so a plain average would fail here. The small square comes first in the list, yet the point
    // is expected in the larger ring.
    double lat = 0, lon = 0;
    ASSERT_TRUE(OutlineGeometry::InsidePoint({square, u}, lat, lon));
    bool inArm = (lon > 0 && lon < 2) || (lon > 8 && lon < 10);
    EXPECT_TRUE(inArm && lat > 2 && lat < 10) << lat << "," << lon;
    ASSERT_TRUE(OutlineGeometry::InsidePoint({wrapped}, lat, lon));
    // The middle of this square lies on the date line, where 180 and -180 are the same meridian,
    // so either sign is accepted.
    EXPECT_NEAR(std::fabs(lon), 180, 0.01);
    // With no rings there is no point to give, and the call must say so.
    EXPECT_FALSE(OutlineGeometry::InsidePoint({}, lat, lon));
}

TEST(ZoneOffset, HoursFromTheSystemRules) {
    const std::string zoneInfo = "/usr/share/zoneinfo";
    if (!std::filesystem::exists(zoneInfo + "/Europe/Paris")) GTEST_SKIP() << "tzdata is not installed";
    // Gives the process a known zone before the calls, so that the last check can tell whether it
    // was restored.
    setenv("TZ", "UTC", 1);
    struct Case {
        const char* zone;
        double standard, summer;
    };
    // Each figure is the zone's offset from UTC less Beijing's 8 hours: Paris is 1 - 8 = -7,
    // Kolkata 5.5 - 8 = -2.5, and Sydney 10 - 8 = 2, or 11 - 8 = 3 in summer time.
    const Case cases[] = {
        {"Europe/Paris", -7, -6},       {"Asia/Shanghai", 0, 0},
        {"Asia/Kolkata", -2.5, -2.5},   {"Asia/Tokyo", 1, 1},
        {"America/New_York", -13, -12}, {"Australia/Sydney", 2, 3}};  // summer time in January there
    for (const Case& c : cases) {
        // No zone is 99 hours from Beijing, so an output left unwritten shows up as a mismatch.
        double standard = 99, summer = 99;
        ASSERT_TRUE(ZoneOffset::HoursAheadOfBeijing(zoneInfo, c.zone, standard, summer)) << c.zone;
        // Exact comparison works because whole and half hours have exact double values.
        EXPECT_EQ(standard, c.standard) << c.zone;
        EXPECT_EQ(summer, c.summer) << c.zone;
    }
    double standard = 0, summer = 0;
    EXPECT_FALSE(ZoneOffset::HoursAheadOfBeijing(zoneInfo, "Nowhere/City", standard, summer));
    // This path leads back into the zone folder, where a UTC file normally exists, so the refusal
    // has to come from the name itself and not from a missing file.
    EXPECT_FALSE(ZoneOffset::HoursAheadOfBeijing(zoneInfo, "../zoneinfo/UTC", standard, summer));
    // The process's own zone is put back.
    EXPECT_STREQ(std::getenv("TZ"), "UTC");
}

TEST(CountryTexts, SentencesFromFacts) {
    CountryFacts::Country c = France();
    // 67848200 people are said as 68 million, and further down 547395 km² as 550000.
    EXPECT_EQ(CountryTexts::Summary(c), "法国位于欧洲，首都是巴黎，人口约六千八百万。");
    EXPECT_EQ(CountryTexts::Overview(c),
              "法国位于欧洲，首都是巴黎，人口约六千八百万。官方语言是法语。通用货币是欧元。面积约五十五万平方"
              "公里。");
    EXPECT_EQ(CountryTexts::SummaryEnglish(c),
              "France is in Europe. Its capital is Paris. About 68 million people live there.");
    EXPECT_EQ(CountryTexts::LocationText(c), "欧洲（西欧）");
    EXPECT_EQ(CountryTexts::CurrencyText(c), "欧元（EUR）");
    EXPECT_EQ(CountryTexts::CapitalText(c), "巴黎（Paris）");

    // Missing facts leave their clauses out instead of filling them in.
    CountryFacts::Country bare = c;
    // Only the Chinese capital is cleared. The English one stays, so CapitalText falls back to
    // "Paris" while the Chinese summary drops its clause.
    bare.capitalChinese.clear();
    bare.population = 0;
    EXPECT_EQ(CountryTexts::Summary(bare), "法国位于欧洲。");
    EXPECT_EQ(CountryTexts::CapitalText(bare), "Paris");
    bare.continent.clear();
    bare.continentEnglish.clear();
    EXPECT_EQ(CountryTexts::Summary(bare), "法国。");
    // With the continent gone, the capital's sentence comes first and has to name the country
    // itself instead of saying "Its capital".
    EXPECT_EQ(CountryTexts::SummaryEnglish(bare), "The capital of France is Paris.");
    bare.languages.clear();
    bare.currencyChinese.clear();
    bare.hasOutline = false;
    // Population and capital were cleared above, so with these three gone as well nothing but the
    // name is left.
    EXPECT_EQ(CountryTexts::Overview(bare), "法国。");
    EXPECT_EQ(CountryTexts::PopulationText(bare), "");
    EXPECT_EQ(CountryTexts::AreaText(bare), "");
}

TEST(CountryTexts, TimeDifference) {
    struct Case {
        double standard, summer;
        bool range;
        double from, to;
        const char* text;
    };
    // The from and to columns count only where range is true, and there the standard and summer
    // columns are ignored. The range rows cover a span wholly behind Beijing, one starting at
    // zero, one ending at zero and one reaching across it.
    const Case cases[] = {
        {-7, -6, false, 0, 0, "比北京晚7小时（夏令时晚6小时）"},
        {0, 0, false, 0, 0, "与北京相同"},
        {1, 1, false, 0, 0, "比北京早1小时"},
        {-2.5, -2.5, false, 0, 0, "比北京晚2.5小时"},
        {-1, 0, false, 0, 0, "比北京晚1小时（夏令时与北京相同）"},
        {5.75, 5.75, false, 0, 0, "比北京早5.75小时"},
        {0, 0, true, -16, -11.5, "比北京晚11.5至16小时"},
        {0, 0, true, 0, 2.5, "比北京早0至2.5小时"},
        {0, 0, true, -2, 0, "比北京晚0至2小时"},
        {0, 0, true, -3, 4, "比北京晚3小时至早4小时"},
    };
    for (const Case& k : cases) {
        CountryFacts::Country c;
        c.hasTimeDifference = true;
        c.hoursAheadOfBeijing = k.standard;
        c.summerHoursAheadOfBeijing = k.summer;
        c.hasTimeRange = k.range;
        c.rangeFromHours = k.from;
        c.rangeToHours = k.to;
        EXPECT_EQ(CountryTexts::TimeText(c), k.text);
    }
    // A default Country has neither time flag set, so its zero hours must not be read as "same as
    // Beijing".
    EXPECT_EQ(CountryTexts::TimeText(CountryFacts::Country{}), "");
}

// The installed Debian data, read for a few countries.
TEST(CountryFacts, ReadsTheInstalledSources) {
    CountryFacts::Sources s;
    if (!Installed(s)) GTEST_SKIP() << "unicode-cldr-core, kgeography-data or gmt-dcw is not installed";
    // A small set with a special case in nearly every code: Beijing's own time (CN), differing
    // spellings (KR, CD), no flag (AQ) and several zones without the capital's (BR).
    s.only = {"FR", "CN", "KR", "CD", "AQ", "BR"};
    std::vector<CountryFacts::Country> out;
    std::string error;
    std::vector<std::string> unmatched;
    ASSERT_TRUE(CountryFacts::Read(s, out, error, &unmatched)) << error;
    ASSERT_EQ(out.size(), 6u);
    // Looks up by code because the result follows the iso-codes order, not the order asked for. A
    // missing code records a failure and returns the first country, which exists because the size
    // was asserted above.
    auto find = [&](const std::string& code) -> const CountryFacts::Country& {
        for (const auto& c : out)
            if (c.alpha2 == code) return c;
        ADD_FAILURE() << code;
        return out.front();
    };
    const auto& fr = find("FR");
    EXPECT_EQ(fr.key, "france");
    EXPECT_EQ(fr.chinese, "法国");
    EXPECT_EQ(fr.continent, "欧洲");
    EXPECT_EQ(fr.regionChinese, "西欧");
    EXPECT_EQ(fr.capitalChinese, "巴黎");
    EXPECT_EQ(fr.currencyChinese, "欧元");
    ASSERT_FALSE(fr.languages.empty());
    EXPECT_EQ(fr.languages.front().chinese, "法语");
    // A lower bound instead of an exact figure, so that newer CLDR data still passes.
    EXPECT_GT(fr.population, 60000000);
    EXPECT_TRUE(std::filesystem::exists(fr.flag)) << fr.flag;
    EXPECT_EQ(fr.mainZone, "Europe/Paris");
    EXPECT_EQ(fr.hoursAheadOfBeijing, -7);
    // Metropolitan France is about 550 000 km²; the inside point lies in it.
    EXPECT_GT(fr.areaKm2, 500000);
    EXPECT_LT(fr.areaKm2, 650000);
    EXPECT_GT(fr.insideLatitude, 43);
    EXPECT_LT(fr.insideLatitude, 50);
    EXPECT_GT(fr.insideLongitude, -4);
    EXPECT_LT(fr.insideLongitude, 7);
    ASSERT_FALSE(fr.cities.empty());
    // The zone.tab cities come first, which puts Paris at the front.
    EXPECT_EQ(fr.cities.front().chinese, "巴黎");

    // The capital's Chinese name from kgeography's catalogue, Beijing time for all of China.
    const auto& cn = find("CN");
    EXPECT_EQ(cn.capitalChinese, "北京");
    EXPECT_EQ(CountryTexts::TimeText(cn), "与北京相同");
    // Names that kgeography spells differently from iso-codes still find their flags.
    EXPECT_FALSE(find("KR").flag.empty());
    EXPECT_FALSE(find("CD").flag.empty());
    // CLDR's variant name is expected here, not its "Congo - Kinshasa" form.
    EXPECT_EQ(find("CD").english, "Congo (DRC)");
    // Brasília is no zone: the span of Brazil's zones.
    EXPECT_EQ(CountryTexts::TimeText(find("BR")), "比北京晚10至13小时");
    const auto& aq = find("AQ");
    EXPECT_EQ(aq.continent, "南极洲");
    EXPECT_TRUE(aq.flag.empty());
    // A name that found its code must not also be reported as unmatched.
    for (const std::string& name : unmatched) EXPECT_NE(name, "Republic of Korea");
}
