/*
 * Runs tables of texts through the two readers of CountryModeItem, each row on a fresh item, with
 * the text quoted in the failure message so that blanks can be seen.
 */
#include "content/config/CountryModeItem.h"

#include <gtest/gtest.h>

TEST(CountryModeItem, LocationMapsToContinentIgnoringBlanks) {
    // After the seven continents come texts that fall back to Asia: nothing, blanks alone, a blank
    // inside the name and an English name.
    const std::pair<const char*, StateLocationType> rows[] = {
        {"亚洲", StateLocationType::YaZhou},
        {" 欧洲 ", StateLocationType::OuZhou},
        {"\xE3\x80\x80非洲\t", StateLocationType::FeiZhou},  // ideographic space
        {"北美洲", StateLocationType::BeiMeiZhou},
        {"南美洲\n", StateLocationType::NanMeiZhou},
        {"大洋洲", StateLocationType::DaYangZhou},
        {"南极洲", StateLocationType::NanJiZhou},
        {"", StateLocationType::YaZhou},
        {"   ", StateLocationType::YaZhou},
        {"欧 洲", StateLocationType::YaZhou},
        {"Europe", StateLocationType::YaZhou},
    };
    for (auto& [location, type] : rows) {
        CountryModeItem item;
        item.Location = location;
        EXPECT_EQ(item.IsStateLocationType(), type) << "'" << location << "'";
    }
}

TEST(CountryModeItem, ShowCountryIsTrueInAnyLetterCase) {
    // The match covers the whole text: 'truee' and ' true' both fail, as neither extra letters nor
    // blanks are dropped.
    const std::pair<const char*, bool> rows[] = {
        {"true", true}, {"TRUE", true}, {"True", true},   {"yes", false},
        {"", false},    {"1", false},   {"truee", false}, {" true", false},
    };
    for (auto& [text, shown] : rows) {
        CountryModeItem item;
        item.ShowCountry = text;
        EXPECT_EQ(item.IsShowCountry(), shown) << "'" << text << "'";
    }
}
