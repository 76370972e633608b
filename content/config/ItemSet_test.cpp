/*
 * Covers the item list in both directions: literal XML into fields, then a set saved in both forms
 * and read back. The files live in a temporary folder, and ReadAll returns their raw bytes so that
 * the byte order mark and the declaration can be compared exactly.
 */
#include "content/config/ItemSet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "testing/EngineFixture.h"

namespace {

std::string ReadAll(const std::string& path) {
    // Binary mode keeps line ends as they were written.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(ItemSet, ReadsAttributesElementsAndSetTexts) {
    // ViewHeight is given twice, as attribute and as child element, and the second item is empty,
    // so it must keep its defaults.
    const char* xml = R"(<ItemSet>
  <Version>2.1</Version>
  <Items>
    <Item id="3" name="earth" isPlayed="true" ViewHeight="1.25" rotY="-90.5">
      <BundleName>cards</BundleName><AssetName>earth_card</AssetName>
      <Chinese>地球</Chinese><Japanese>地球</Japanese><CardListOrder>7</CardListOrder>
      <ViewHeight>99</ViewHeight>
    </Item>
    <Item/>
  </Items>
  <LangSwitch>1</LangSwitch>
  <UUID>a-b</UUID>
</ItemSet>)";
    std::string error;
    auto set = ItemSet::LoadFromText(xml, &error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(set->Version, "2.1");
    EXPECT_EQ(set->LangSwitch, 1);
    EXPECT_EQ(set->UUID, "a-b");
    EXPECT_EQ(set->SoundBundleName, "");
    ASSERT_EQ(set->Items.size(), 2u);
    const Item& a = set->Items[0];
    EXPECT_EQ(a.Id, 3);
    EXPECT_EQ(a.Name, "earth");
    EXPECT_TRUE(a.IsPlayed);
    EXPECT_FLOAT_EQ(a.ViewHeight, 1.25f) << "the attribute, not the element of that name";
    EXPECT_FLOAT_EQ(a.RotY, -90.5f);
    EXPECT_EQ(a.BundleName, "cards");
    EXPECT_EQ(a.AssetName, "earth_card");
    EXPECT_EQ(a.Chinese, "地球");
    EXPECT_EQ(a.CardListOrder, 7);
    EXPECT_EQ(set->Items[1].Id, 0);
    EXPECT_FALSE(set->Items[1].IsPlayed);

    // One bad attribute fails the whole set; 'yes' is no XML boolean, and the message names
    // isPlayed.
    EXPECT_FALSE(ItemSet::LoadFromText("<ItemSet><Items><Item isPlayed=\"yes\"/></Items></ItemSet>", &error));
    EXPECT_NE(error.find("isPlayed"), std::string::npos) << error;
}

TEST(ItemSet, SaveFormsAndLoad) {
    TempDir dir;
    ItemSet set;
    set.Version = "1";
    set.CardListBundleName = "cardlist";
    Item item;
    item.Id = 5;
    item.Name = "月亮";
    item.RotY = 0.5f;
    set.Items.push_back(item);

    std::string error;
    const std::string plain = dir.path + "/plain.xml";
    const std::string utf8 = dir.path + "/utf8.xml";
    ASSERT_TRUE(set.Save(plain, &error)) << error;
    ASSERT_TRUE(set.SaveUTF8(utf8, &error)) << error;
    // rfind with position 0 tests the beginning alone: a result of 0 means the file starts with
    // this text, so a byte order mark in the plain form would fail.
    EXPECT_EQ(ReadAll(plain).rfind("<?xml version=\"1.0\"?>\n<ItemSet", 0), 0u);
    EXPECT_EQ(ReadAll(utf8).rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ItemSet", 0), 0u);

    for (const std::string& path : {plain, utf8}) {
        auto back = ItemSet::Load(path, &error);
        ASSERT_TRUE(back) << path << ": " << error;
        EXPECT_EQ(back->CardListBundleName, "cardlist");
        ASSERT_EQ(back->Items.size(), 1u);
        EXPECT_EQ(back->Items[0].Name, "月亮");
        EXPECT_FLOAT_EQ(back->Items[0].RotY, 0.5f);
    }

    std::ofstream(dir.path + "/bad.xml") << "<ItemSet>\n<Items>\n<Item id=\"1\">\n</ItemSet>";
    EXPECT_FALSE(ItemSet::Load(dir.path + "/bad.xml", &error));
    EXPECT_NE(error.find("bad.xml: line 4"), std::string::npos) << error;
    // A missing file and a missing folder are failures too, returned rather than thrown.
    EXPECT_FALSE(ItemSet::Load(dir.path + "/none.xml", &error));
    EXPECT_FALSE(set.Save(dir.path + "/missing/dir.xml", &error));
}
