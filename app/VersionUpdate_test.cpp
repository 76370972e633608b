/*
 * Runs the version panel against a loopback version service and checks what the user would see or
 * have opened. Each check goes through RunCheck, which starts it and steps the engine until it has
 * finished. The table test reuses one panel and one server for all its rows, so the order of the
 * rows and the running count of opened pages matter.
 */
#include "app/VersionUpdate.h"

#include "app/VersionServiceFixture.h"
#include "platform/device/DeviceService.h"

class VersionUpdateTest : public VersionServiceFixture {
protected:
    void SetUp() override {
        VersionServiceFixture::SetUp();
        GameObject* root = Build("Prefabs/VersionUpdate", MakeCanvas());
        // Build reports a failed template without stopping SetUp, so root may still be null here.
        panel = root ? root->GetComponent<VersionUpdate>() : nullptr;
        ASSERT_NE(panel, nullptr);
        StepFrames(1);
    }
    void RunCheck() {
        panel->CheckVersion();
        // Keeps stepping until the task is done; a failure here leaves RunCheck only, and the
        // calling test goes on.
        ASSERT_TRUE(RunUntil([&] { return !panel->isChecking(); }));
        StepFrames(1);
    }
    VersionUpdate* panel = nullptr;
};

TEST_F(VersionUpdateTest, AnswersOfTheVersionService) {
    struct Row {
        const char* answer;  // null: nobody listens
        bool panelShown;
        bool latestShown;
        bool errorShown;
        const char* opened;  // "" when no page opens
    };
    // The refused connection has to come last: it points the settings at a dead port, and nothing
    // in the loop points them back to the server.
    const Row rows[] = {
        {"false", true, true, false, ""},
        {"2.0.0$ http://127.0.0.1:9/app.apk \n", false, false, false, "http://127.0.0.1:9/app.apk"},
        {"$$2.0.0$$http://127.0.0.1:9/new$extra", false, false, false, "http://127.0.0.1:9/new$extra"},
        {"2.0.0$http://127.0.0.1:9/get?sig=a$b", false, false, false, "http://127.0.0.1:9/get?sig=a$b"},
        {"<html>Service busy</html>", false, false, false, ""},
        {"2.0.0$", false, false, false, ""},
        {nullptr, true, false, true, ""},
    };
    // The device's list of opened pages grows over the rows, so each row is compared with the
    // count before it.
    size_t opened = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer ? row.answer : "(connection refused)");
        // Hides the result of the row before, which would otherwise pass for this row's panel.
        panel->Hide();
        if (row.answer)
            server.SetVersionAnswer(row.answer);
        else
            UseRefusingVersionService();
        RunCheck();
        EXPECT_EQ(panel->gameObject()->activeSelf(), row.panelShown);
        if (row.panelShown) {
            EXPECT_EQ(panel->last_image->activeSelf(), row.latestShown);
            EXPECT_EQ(panel->error_image->activeSelf(), row.errorShown);
        }
        const auto& urls = DeviceService::Current().openedUrls();
        // Tests the first character, so "" means that no page may open.
        if (*row.opened) {
            ASSERT_EQ(urls.size(), opened + 1);
            EXPECT_EQ(urls.back(), row.opened);
            opened = urls.size();
        } else {
            EXPECT_EQ(urls.size(), opened);
        }
    }
    // The first request shows the query that was built: the app version and the third part of the
    // package identifier.
    EXPECT_EQ(server.VersionRequests().front(), "/Services/version/vs.php?v=1.7.1&pn=globe");
}

TEST_F(VersionUpdateTest, OkHidesTheResult) {
    // No answer is set, so this relies on the loopback server's default meaning that the version
    // is the newest.
    RunCheck();
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    ASSERT_TRUE(panel->last_image->activeSelf());
    StepFrames(1);
    Press("btn_ok");
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}
