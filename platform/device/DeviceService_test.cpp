/*
 * Checks which addresses are accepted, what a launched browser receives and where reachability
 * comes from. The first test stays in the default Record mode, so no process starts. The second
 * switches to System mode with a script in place of the browser and reads back the arguments it
 * wrote down.
 */
#include "platform/device/DeviceService.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/EngineFixture.h"
#include "testing/RecordingProgram.h"

class DeviceServiceTest : public EngineFixture {};

TEST_F(DeviceServiceTest, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    struct Row {
        const char* url;
        bool opened;
    };
    const Row rows[] = {
        {"https://example.test/app.jsp?v=1.7.1&pn=globe", true},
        {"HTTP://example.test", true},
        {"http://127.0.0.1:8642/qkServices/jsp/app.jsp", true},
        // Shell syntax is harmless as one argument, so it is not refused for itself.
        {"https://example.test/a?x=$(id);`id`|cat&y='\"", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.test/file", false},
        {"mailto:someone@example.test", false},
        {"-http://example.test", false},
        {"http:/example.test", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"http://x\n;rm -rf ~", false},
        {"http://x\r\nHost: y", false},
        {"http://a b", false},
        {"http://tab\there", false},
        {"", false},
    };
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        // Both calls must agree, since OpenURL relies on IsOpenableUrl for its decision.
        EXPECT_EQ(DeviceService::IsOpenableUrl(row.url), row.opened);
        EXPECT_EQ(DeviceService::OpenURL(row.url), row.opened);
        if (row.opened) expected.push_back(row.url);
    }
    EXPECT_EQ(DeviceService::Current().openedUrls(), expected) << "refused addresses are not recorded";

    std::string why;
    EXPECT_FALSE(DeviceService::IsOpenableUrl("file:///etc/passwd", &why));
    EXPECT_EQ(why, "only http and https addresses are opened");
}

// The launcher is a script that writes down the arguments it was given.
TEST_F(DeviceServiceTest, SystemBrowserGetsTheAddressAsItsOnlyArgument) {
    TempDir dir;
    std::string out = dir.path + "/args.txt";
    std::string marker = dir.path + "/pwned";
    std::string script = dir.path + "/browser.sh";
    WriteRecordingProgram(script, out);

    DeviceService& device = DeviceService::Current();
    device.browserMode = BrowserMode::System;
    device.browserProgram = script;
    // ${IFS} stands in for a space, which would get the address refused before it reached the
    // launcher. If a shell expanded this text, touch would create the marker file.
    std::string url =
        "https://example.test/a?x=1&y=$(touch${IFS}" + marker + ");`touch${IFS}" + marker + "`'\"";
    ASSERT_TRUE(DeviceService::OpenURL(url));
    // The record holds the argument count, then each argument in brackets. The script runs as a
    // separate process, so the test has to wait for its output.
    EXPECT_EQ(WaitForRecord(out), "1\n[" + url + "]\n<end>\n");
    EXPECT_FALSE(std::filesystem::exists(marker));

    EXPECT_FALSE(DeviceService::OpenURL("file:///etc/passwd"));
    // This address passes the check, so the false result comes from the launch itself.
    device.browserProgram = dir.path + "/no-such-browser";
    EXPECT_FALSE(DeviceService::OpenURL("https://example.test/"));
}

TEST_F(DeviceServiceTest, ReachabilityIsSettableAndASourceWins) {
    EXPECT_EQ(DeviceService::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    DeviceService::set_internetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(DeviceService::internetReachability(), NetworkReachability::NotReachable);
    DeviceService::Current().set_reachabilitySource(
        [] { return NetworkReachability::ReachableViaCarrierDataNetwork; });
    EXPECT_EQ(DeviceService::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // An empty source brings back the NotReachable set earlier, which shows that the source did
    // not overwrite it.
    DeviceService::Current().set_reachabilitySource(nullptr);
    EXPECT_EQ(DeviceService::internetReachability(), NetworkReachability::NotReachable);
}
