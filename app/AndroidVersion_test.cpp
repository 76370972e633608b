/*
 * Plays launches of the start screen against a local version server and checks the requests sent,
 * the preferences stored and the dialog shown. Launch builds the prefab and waits for the check to
 * end, and the tests then press buttons or launch again. Launches within one test share the same
 * stored preferences, which is how a first launch influences a second.
 */
#include "app/AndroidVersion.h"

#include "app/VersionServiceFixture.h"
#include "platform/device/DeviceService.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"

class AndroidVersionTest : public VersionServiceFixture {
protected:
    // One launch of the start screen: the check runs as the object is created.
    AndroidVersion* Launch() {
        GameObject* root = Build("Prefabs/AndroidVersion", MakeCanvas());
        AndroidVersion* check = root ? root->GetComponent<AndroidVersion>() : nullptr;
        EXPECT_NE(check, nullptr);
        if (check) {
            // A launch that skips the check never assigns its task handle, so this wait relies on
            // an empty handle counting as done.
            EXPECT_TRUE(RunUntil([&] { return !check->isChecking(); }));
        }
        StepFrames(2);
        return check;
    }
    bool DialogShown(AndroidVersion* check) { return check->VersionControllerObj->activeSelf(); }
};

// The answer is split at its first "$": "2.0.0" becomes the version and the rest, including "$a1",
// the address. The trailing newline must not reach the opened address.
TEST_F(AndroidVersionTest, FirstLaunchOffersTheNewerVersion) {
    // The address holds a "$" of its own.
    server.SetVersionAnswer("2.0.0$http://127.0.0.1:9/app-2.0.0.apk?sig=$a1\n");
    AndroidVersion* check = Launch();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(server.VersionRequests(), std::vector<std::string>{"/vs.php?v=1.7.1&pn=globe"});
    EXPECT_EQ(PlayerPrefs::GetString(AndroidVersion::CHECK_FIRST_KEY), "SINGIN");
    ASSERT_TRUE(DialogShown(check));
    EXPECT_EQ(check->txt_currentversion->text, "最新版本:2.0.0");
    EXPECT_TRUE(check->btn_hulue_n->activeSelf());
    EXPECT_FALSE(check->btn_hulue_p->activeSelf());

    Press("btn_hulue_n");
    EXPECT_EQ(PlayerPrefs::GetString(AndroidVersion::IGNORE_VERSION_KEY), "2.0.0");
    EXPECT_TRUE(check->btn_hulue_p->activeSelf());
    EXPECT_FALSE(check->btn_hulue_n->activeSelf());
    Press("btn_hulue_p");
    EXPECT_FALSE(PlayerPrefs::HasKey(AndroidVersion::IGNORE_VERSION_KEY));
    EXPECT_TRUE(check->btn_hulue_n->activeSelf());

    Press("btn_update");
    EXPECT_EQ(DeviceService::Current().openedUrls(),
              std::vector<std::string>{"http://127.0.0.1:9/app-2.0.0.apk?sig=$a1"});
    EXPECT_TRUE(DialogShown(check)) << "the dialog stays while the browser is open";
    Press("btn_next");
    EXPECT_FALSE(DialogShown(check));
}

// The key is written before the request goes out, so a refused connection uses up the only
// automatic check.
TEST_F(AndroidVersionTest, OnlyTheFirstLaunchAsksEvenWhenThatCheckFailed) {
    UseRefusingVersionService();
    AndroidVersion* first = Launch();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PlayerPrefs::GetString(AndroidVersion::CHECK_FIRST_KEY), "SINGIN");
    EXPECT_FALSE(DialogShown(first));

    UseVersionService(server.Url(""));
    server.SetVersionAnswer("2.0.0$http://127.0.0.1:9/app.apk");
    AndroidVersion* second = Launch();
    ASSERT_NE(second, nullptr);
    // Gives a wrongly started request time to reach the server before its absence is asserted.
    StepFrames(30);
    EXPECT_TRUE(server.VersionRequests().empty());
    EXPECT_FALSE(DialogShown(second));
}

TEST_F(AndroidVersionTest, AnIgnoredVersionIsNotOfferedButTheNextOneIs) {
    struct Row {
        const char* answer;
        bool shown;
    };
    const Row rows[] = {
        {"2.0.0$http://127.0.0.1:9/app.apk", false},
        {"2.1.0$http://127.0.0.1:9/app.apk", true},
        {"false", false},
        {"garbage without a separator", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        // Without this, only the first row would send a request and the later rows would see no
        // dialog for the wrong reason.
        PlayerPrefs::DeleteKey(AndroidVersion::CHECK_FIRST_KEY);  // as on a fresh install
        PlayerPrefs::SetString(AndroidVersion::IGNORE_VERSION_KEY, "2.0.0");
        server.SetVersionAnswer(row.answer);
        AndroidVersion* check = Launch();
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(DialogShown(check), row.shown);
    }
}
