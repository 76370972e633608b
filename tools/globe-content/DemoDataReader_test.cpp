/*
 * Checks how templates are filled and how one category document is parsed, using small JSON texts
 * written inline instead of the built-in demo files. The first test runs Fill on single strings
 * and then FillDocument on a nested document with the same fields. The second reads a sound
 * category whose sets draw on a shared record, then a table of documents that ReadCategory must
 * refuse with a message naming the cause.
 */
#include "tools/globe-content/DemoDataReader.h"

#include <gtest/gtest.h>

using ojson = nlohmann::ordered_json;

// A field that is present but empty is a valid value, while an absent name or a brace left open
// makes the whole call fail.
TEST(DemoDataReader, FillsFieldsAndNamesWhatIsMissing) {
    const DemoDataReader::Fields fields = {{"zh", "中国"}, {"code", "CN"}, {"empty", ""}};
    // The last column has two meanings: the complete output when the call succeeds, and a piece of
    // the error message when it fails.
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"no fields at all", true, "no fields at all"},
        {"{zh}ISO代码是{code}。", true, "中国ISO代码是CN。"},
        {"[{empty}]{code}{code}", true, "[]CNCN"},
        {"{en} is here", false, "no field \"en\""},
        {"{zh", false, "unclosed"},
    };
    // After a failure only the message is compared; what Fill leaves in out is not pinned down
    // here.
    for (const auto& [text, ok, expected] : cases) {
        std::string out = "untouched", error;
        ASSERT_EQ(DemoDataReader::Fill(text, fields, out, error), ok) << text;
        if (ok)
            EXPECT_EQ(out, expected);
        else
            EXPECT_NE(error.find(expected), std::string::npos) << error;
    }

    // The placeholders sit at the top level and inside an object in an array, so the walk has to
    // go down through both. The number 3 must come through as a number.
    ojson doc = ojson::parse(R"j({"scene": "{zh}", "objects": [{"text": "{code} (demo)", "size": 3}]})j");
    std::string error;
    ASSERT_TRUE(DemoDataReader::FillDocument(doc, fields, error)) << error;
    // Comparing the dumped text also fixes the key order, which ordered_json keeps as written.
    EXPECT_EQ(doc.dump(), R"j({"scene":"中国","objects":[{"text":"CN (demo)","size":3}]})j");
}

// Placeholders such as "{id}" are expected back unfilled, since reading a category only gathers
// the layouts.
TEST(DemoDataReader, CategoriesBuildOnSharedRecordsAndSets) {
    const ojson records = ojson::parse(R"j({
        "records": {"Mode": {"attributes": {"id": "{id}"}, "elements": {"Chinese": "{zh}", "AssetName": "{asset}"}}},
        "sets": {"Items": {"root": "ItemSet", "array": "Items", "item": "Item", "record": "Mode",
                           "trailing": {"Bundle": "{key}-models"}}}})j");
    // The first set takes root, array, item and record from the shared "Items" and adds its own
    // name and one element. The second spells everything out and takes its rows from another
    // source.
    const char* good = R"j({
        "key": "pintu", "scene": {"name": "pintu", "title": "地理拼图"}, "models": "pictures", "firstId": 0,
        "items": [{"asset": "asia", "zh": "亚洲拼图"}],
        "sets": [{"shared": "Items", "name": "ConfigPinTuSet", "elements": {"Order": "{order}"}},
                 {"name": "Cities", "root": "R", "array": "A", "item": "I", "items": "foreignCities", "most": 40,
                  "uncapped": true}]})j";
    DemoDataReader::Category category;
    std::string error;
    ASSERT_TRUE(DemoDataReader::ReadCategory(good, "pintu.json", records, category, error)) << error;
    EXPECT_EQ(category.title, "地理拼图");
    EXPECT_EQ(category.primitive, "") << "pictures";
    // The document gives 0 because the default is 1, so a reader that ignored the key would be
    // noticed.
    EXPECT_EQ(category.firstId, 0);
    ASSERT_EQ(category.items.size(), 1u);
    EXPECT_EQ(category.items[0].at("zh"), "亚洲拼图");
    ASSERT_EQ(category.sets.size(), 2u);
    const DemoDataReader::Set& shared = category.sets[0];
    EXPECT_EQ(shared.name, "ConfigPinTuSet");
    EXPECT_EQ(shared.root, "ItemSet");
    EXPECT_EQ(shared.attributes, (DemoDataReader::Layout{{"id", "{id}"}}));
    EXPECT_EQ(shared.elements,
              (DemoDataReader::Layout{{"Chinese", "{zh}"}, {"AssetName", "{asset}"}, {"Order", "{order}"}}))
        << "the record's elements first, then the set's own";
    EXPECT_EQ(shared.trailing, (DemoDataReader::Layout{{"Bundle", "{key}-models"}}));
    EXPECT_EQ(category.sets[1].items, "foreignCities");
    EXPECT_EQ(category.sets[1].most, 40u);
    EXPECT_TRUE(category.sets[1].uncapped);

    // Pairs of a document and a piece of the message it must cause. Set errors also carry the
    // set's name, as in "set S: ...".
    const std::pair<const char*, const char*> broken[] = {
        {R"j({"key": "x", "models": "Cube", "items": [], "sets": []})j", "\"scene\" must be an object"},
        {R"j({"key": "x", "scene": {"name": "x", "title": "X"}, "models": "Cube", "items": [{"zh": "无"}],
             "sets": []})j",
         "an item without \"asset\""},
        {R"j({"key": "x", "scene": {"name": "x", "title": "X"}, "models": "Cube", "items": [{"asset": 3}],
             "sets": []})j",
         "an item must be an object of texts"},
        {R"j({"key": "x", "scene": {"name": "x", "title": "X"}, "models": "Cube", "items": "planets",
             "sets": []})j",
         "\"items\" must be a list"},
        {R"j({"key": "x", "scene": {"name": "x", "title": "X"}, "models": "Cube", "items": [],
             "sets": [{"shared": "Nope"}]})j",
         "no shared set \"Nope\""},
        {R"j({"key": "x", "scene": {"name": "x", "title": "X"}, "models": "Cube", "items": [],
             "sets": [{"name": "S", "root": "R", "array": "A", "item": "I", "record": "Nope"}]})j",
         "set S: no record \"Nope\""},
        {R"j({"key": "x", "scene": {"name": "x", "title": "X"}, "models": "Cube", "items": [],
             "sets": [{"name": "S", "root": "R", "array": "A", "item": "I", "items": "planets"}]})j",
         "set S: no rows come from \"planets\""},
        {R"j({"key": "x", "scene": {"name": "x", "title": "X"}, "models": "Cube", "items": [],
             "sets": [{"name": "S", "array": "A", "item": "I"}]})j",
         "set S: \"root\" must be a text"},
        {R"j({"key": "x", "scene": {"name": "x", "title": "X"}, "models": "Cube", "items": [],
             "sets": [{"name": "S", "root": "R", "array": "A", "item": "I", "elements": {"Id": 1}}]})j",
         "\"elements\": \"Id\" must be a text"},
        {R"j({"key": "x", "scene": {"name": "x", "title": "X", "document": "scenes/none.json"}, "models": "Cube",
             "items": [], "sets": []})j",
         "scenes/none.json: not built into the tool"},
        {"[1, 2", "not a JSON object"},
    };
    for (const auto& [text, what] : broken) {
        DemoDataReader::Category out;
        EXPECT_FALSE(DemoDataReader::ReadCategory(text, "x.json", records, out, error)) << text;
        // The label passed in has to appear in the message, so that a user can tell which category
        // file is at fault.
        EXPECT_NE(error.find(std::string("x.json: ")), std::string::npos) << error;
        EXPECT_NE(error.find(what), std::string::npos) << error;
    }
}
