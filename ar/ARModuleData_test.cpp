/*
 * Checks how placement data is read from a file and looked up afterwards. Each test writes its
 * text to app.json in a temporary folder, reads it back through ARModuleData::FromFile and then
 * inspects either the items or the last engine log entry. Between them the tests cover good data
 * with lookups, files that are absent or hold no items, and malformed files with the reason logged
 * for each.
 */
#include "ar/ARModuleData.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/EngineFixture.h"

namespace {

class ARModuleDataTest : public EngineFixture {
protected:
    // Repeated calls replace the same app.json, so a test can run through several texts. The
    // unnamed stream closes at the end of its statement, which puts the text on disk before the
    // path is returned.
    std::string Write(const std::string& text) {
        std::string path = dir.path + "/app.json";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Calling back() on an empty list is undefined, hence the check for an empty log first.
    std::string LastLog() { return engine->Log().recent.empty() ? "" : engine->Log().recent.back(); }
    TempDir dir;
};

TEST_F(ARModuleDataTest, ReadsItemsAndFindsThemByModuleAndTarget) {
    auto data = ARModuleData::FromFile(Write(R"({ "items": [
        { "module": "Countries", "trackerName": "Front", "scale": 1.5,
          "localposition": { "x": 0.1, "y": -0.2, "z": 3 }, "rotation": { "x": 0, "y": 90, "z": -45 },
          "lookLength": 2.5 },
        { "module": "Countries", "trackerName": "Back", "scale": 2 },
        { "module": "Countries", "trackerName": "Front", "scale": 9 },
        { "module": "Weather", "trackerName": "Front", "unknown": true } ] })"));
    ASSERT_TRUE(data.has_value());
    // The repeated Countries/Front entry is kept, so four items are expected, not three.
    ASSERT_EQ(data->items.size(), 4u);

    const ARModuleDataItem* front = data->GetItem("Countries", "Front");
    ASSERT_NE(front, nullptr);
    // Comparing addresses proves which of the two equal entries was found: the one with scale 1.5,
    // not the later one with 9.
    EXPECT_EQ(front, &data->items[0]) << "the first match";
    EXPECT_FLOAT_EQ(front->scale, 1.5f);
    EXPECT_FLOAT_EQ(front->localposition.y, -0.2f);
    EXPECT_FLOAT_EQ(front->localposition.z, 3);
    EXPECT_FLOAT_EQ(front->rotation.y, 90);
    EXPECT_FLOAT_EQ(front->rotation.z, -45);
    EXPECT_FLOAT_EQ(front->lookLength, 2.5f);

    const ARModuleDataItem* weather = data->GetItem("Weather", "Front");
    ASSERT_NE(weather, nullptr);
    EXPECT_FLOAT_EQ(weather->scale, 0) << "members left out keep their defaults";
    EXPECT_EQ(data->GetItem("countries", "Front"), nullptr) << "ordinal comparison";
    EXPECT_EQ(data->GetItem("Weather", "Back"), nullptr);

    EXPECT_TRUE(data->HasTracker("Back"));
    EXPECT_FALSE(data->HasTracker("back"));
    EXPECT_FALSE(data->HasTracker(""));
}

TEST_F(ARModuleDataTest, AMissingFileAnswersNothingQuietly) {
    // The log length is taken before the two reads, so equality afterwards shows that neither an
    // absent file nor an empty path logged an entry.
    size_t logged = engine->Log().recent.size();
    EXPECT_FALSE(ARModuleData::FromFile(dir.path + "/none.json").has_value());
    EXPECT_FALSE(ARModuleData::FromFile("").has_value());
    EXPECT_EQ(engine->Log().recent.size(), logged);

    auto empty = ARModuleData::FromFile(Write("{}"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->items.empty());
}

TEST_F(ARModuleDataTest, AMalformedFileAnswersNothingAndSaysWhy) {
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "is not JSON"},
        {R"({ "items": [ )", "is not JSON"},
        {"[1, 2]", "is not a JSON object"},
        {R"({ "items": {} })", "\"items\" member that is not an array"},
        {R"({ "items": [ 3 ] })", "items[0] that is not an object"},
        {R"({ "items": [ {}, { "module": 7 } ] })", "items[1].module is not a text"},
        {R"({ "items": [ { "scale": "big" } ] })", "items[0].scale is not a number"},
        {R"({ "items": [ { "rotation": [0, 1, 2] } ] })", "items[0].rotation is not an object"},
        {R"({ "items": [ { "localposition": { "x": "1" } } ] })", "items[0].localposition.x is not a number"},
    };
    // The empty first item in the items[1].module case shows that the reported index is that of
    // the failing item, counted from 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string path = Write(c.text);
        EXPECT_FALSE(ARModuleData::FromFile(path).has_value());
        EXPECT_NE(LastLog().find("[ARModuleData] " + path), std::string::npos) << LastLog();
        EXPECT_NE(LastLog().find(c.why), std::string::npos) << LastLog();
    }
}

}  // namespace
