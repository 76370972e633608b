/*
 * Pins down the contract of the category table: which keys are translated, their order, and that
 * callers get their own list. An untranslated key comes back unchanged, so a missing display name
 * shows up as a name equal to its key.
 */
#include "content/config/CategoryType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST(CategoryType, ToChineseTranslatesOnlyTableKeys) {
    // The last four rows come back as they went in: a key outside the table, an unknown word, a
    // wrong letter case and no text.
    const std::pair<std::string, std::string> rows[] = {
        {"weather", "天气预报"},    {"aerospace", "航空航天"}, {"plantandanimalsystem", "动物植物"},
        {"continents", "大洲大洋"}, {"ourplanet", "地球家园"}, {"obor", "obor"},
        {"mars", "mars"},           {"Weather", "Weather"},    {"", ""},
    };
    for (auto& [key, name] : rows) EXPECT_EQ(CategoryType::ToChinese(key), name) << key;
}

TEST(CategoryType, AllTypesAreTheTwentyTwoTableKeysInOrder) {
    std::vector<std::string> keys = CategoryType::GetAllTypes();
    ASSERT_EQ(keys.size(), 22u);
    EXPECT_EQ(keys.front(), CategoryType::Aerospace);
    EXPECT_EQ(keys.back(), CategoryType::OurPlanet);
    auto pintu = std::find(keys.begin(), keys.end(), "pintu");
    auto exercises = std::find(keys.begin(), keys.end(), "exercises");
    // Both must be found first, since end() would make the order check meaningless.
    ASSERT_NE(pintu, keys.end());
    ASSERT_NE(exercises, keys.end());
    EXPECT_LT(pintu, exercises);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), CategoryType::OBOR), keys.end());
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "keys are unique";
    for (const std::string& k : keys) EXPECT_NE(CategoryType::ToChinese(k), k) << k << " has a display name";

    keys.clear();
    EXPECT_EQ(CategoryType::GetAllTypes().size(), 22u) << "each call gives a new list";
}
