/*
 * Runs ReadNewerVersion over a table of service answers, most of them in both the plain and the
 * skipEmpty mode. The rows cover "$" inside the address, empty pieces around the version, missing
 * addresses and text that is no version answer.
 */
#include "app/VersionCheck.h"

#include <gtest/gtest.h>

TEST(VersionCheck, NewerVersionAnswerKeepsAllTextAfterTheFirstDollarAsTheAddress) {
    struct Row {
        const char* body;
        bool skipEmpty;  // as the check from the settings reads it
        // The expected return value; when it is false, the version and address columns are not
        // compared.
        bool read;
        const char* version;
        const char* address;
    };
    const Row rows[] = {
        {"2.0.0$http://127.0.0.1:9/app.apk", false, true, "2.0.0", "http://127.0.0.1:9/app.apk"},
        {"2.0.0$http://127.0.0.1:9/app.apk", true, true, "2.0.0", "http://127.0.0.1:9/app.apk"},
        // A "$" inside the address belongs to it.
        {"2.0.0$http://127.0.0.1:9/get?sig=a$b&x=$", false, true, "2.0.0",
         "http://127.0.0.1:9/get?sig=a$b&x=$"},
        {"2.0.0$http://127.0.0.1:9/get?sig=a$b&x=$", true, true, "2.0.0",
         "http://127.0.0.1:9/get?sig=a$b&x=$"},
        {"2.0.0$ http://127.0.0.1:9/a$$b \n", true, true, "2.0.0", "http://127.0.0.1:9/a$$b"},
        // Empty pieces around the version are passed over only by the check from the settings.
        {"$$2.0.0$$http://127.0.0.1:9/new$extra", true, true, "2.0.0", "http://127.0.0.1:9/new$extra"},
        {"$$2.0.0$$http://127.0.0.1:9/new$extra", false, true, "", "$2.0.0$$http://127.0.0.1:9/new$extra"},
        {"2.0.0$", false, true, "2.0.0", ""},
        {"2.0.0$", true, false, "", ""},
        {"2.0.0$$$", true, false, "", ""},
        {"$$$", true, false, "", ""},
        {"<html>Service busy</html>", false, false, "", ""},
        {"<html>Service busy</html>", true, false, "", ""},
        {"", false, false, "", ""},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, including the mode, because the same body appears
        // twice with different expectations.
        SCOPED_TRACE(std::string(row.body) + (row.skipEmpty ? " (skipping empty pieces)" : ""));
        // The marker tells an output written as empty from one never written, as in the plain
        // reading of "2.0.0$", whose address must become "".
        std::string version = "<unset>", address = "<unset>";
        ASSERT_EQ(VersionCheck::ReadNewerVersion(row.body, row.skipEmpty, version, address), row.read);
        // Outputs of a refused answer have no fixed value: "2.0.0$" with skipEmpty has set the
        // version, while a body without "$" leaves both markers.
        if (!row.read) continue;
        EXPECT_EQ(version, row.version);
        EXPECT_EQ(address, row.address);
    }
}
