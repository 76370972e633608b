/*
 * Checks the list helpers on small vectors, covering the match, no-match and empty or missing-list
 * cases.
 */
#include "framework/ArrayUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
struct Item {
    std::string name;
    int id = 0;
    // Lets whole vectors of items be compared, so name, id and order all count.
    bool operator==(const Item&) const = default;
};
}  // namespace

TEST(ArrayUtility, SearchesFindTheFirstOrAllMatchesInOrder) {
    std::vector<Item> items = {{"a", 1}, {"b", 2}, {"c", 3}, {"b", 4}};
    auto isB = [](const Item& i) { return i.name == "b"; };
    auto isZ = [](const Item& i) { return i.name == "z"; };

    // as_const selects the const overload; the plain calls below use the one that returns a
    // mutable pointer.
    const Item* found = ArrayUtility::FindItem(std::as_const(items), isB);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 2);
    EXPECT_EQ(ArrayUtility::FindItem(items, isZ), nullptr);
    ArrayUtility::FindItem(items, isB)->id = 20;  // the element itself, not a copy
    EXPECT_EQ(items[1].id, 20);

    EXPECT_EQ(ArrayUtility::FindItems(items, isB), (std::vector<Item>{{"b", 20}, {"b", 4}}));
    EXPECT_TRUE(ArrayUtility::FindItems(items, isZ).empty());
    EXPECT_EQ(ArrayUtility::IndexOf(items, isB), 1);
    EXPECT_EQ(ArrayUtility::IndexOf(items, isZ), -1);
    // An empty list gives the same -1 as a list without a match.
    EXPECT_EQ(ArrayUtility::IndexOf(std::vector<Item>{}, isB), -1);
}

TEST(ArrayUtility, ContainsComparesValues) {
    std::vector<std::string> names = {"earth", "moon"};
    EXPECT_TRUE(ArrayUtility::Contains(names, std::string("moon")));
    // The literal is compared with each string directly, since the value's type may differ from
    // the element type.
    EXPECT_TRUE(ArrayUtility::Contains(names, "earth"));
    EXPECT_FALSE(ArrayUtility::Contains(names, "sun"));
}

TEST(ArrayUtility, ConcatKeepsOrderAndForeachSkipsAMissingList) {
    std::vector<int> joined = ArrayUtility::Concat(std::vector<int>{1, 2}, std::vector<int>{3});
    EXPECT_EQ(joined, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ArrayUtility::Concat(std::vector<int>{}, std::vector<int>{}), std::vector<int>{});

    int sum = 0;
    ArrayUtility::Foreach(joined, [&](int v) { sum += v; });
    EXPECT_EQ(sum, 6);
    // The pointer needs its type: T is deduced from it, which a bare nullptr does not allow.
    const std::vector<int>* missing = nullptr;
    // The action would overwrite sum, so an unchanged 6 proves it never ran.
    ArrayUtility::Foreach(missing, [&](int) { sum = -1; });
    EXPECT_EQ(sum, 6);
}
