#include "content/cache/ABFile.h"

#include <gtest/gtest.h>

namespace {

// What the index reader answers for whole texts; the error is what the cache log line carries.
TEST(ABFileInfosParse, AcceptsObjectsAndSaysWhyOtherTextIsRefused) {
    struct Case {
        std::string text;
        bool ok;
        std::string error;  // a part of it
        size_t records;
    };
    const std::vector<Case> cases = {
        {R"({"files":[]})", true, "", 0},
        {"{}", true, "", 0},
        {R"({"files":[{"key":"a","state":2},7,{"key":"b"}],"other":1})", true, "", 2},
        {"", false, "is not JSON (", 0},
        {R"({"files":[)", false, "at byte 11)", 0},
        {"[1,2]", false, "is not a JSON object", 0},
        {"\"text\"", false, "is not a JSON object", 0},
        {R"({"files":{"key":"a"}})", false, "\"files\" member that is not an array", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ABFileInfos infos{{ABFile{"left over"}}};
        std::string error;
        EXPECT_EQ(ABFileInfos::Parse(c.text, infos, error), c.ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(infos.files.size(), c.records);
    }
}

}  // namespace
