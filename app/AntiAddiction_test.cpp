/*
 * Loads the rest screen over a GlobalScript prepared as if the play-time limit had just been
 * reached, then steps real time and reads the two labels and the continue button. The tests cover
 * the countdown with game time stopped, a length that is not a whole number of seconds, and a rest
 * screen removed by a scene load. SetUp has to create the GlobalScript first, because the rest
 * screen takes its length from it.
 */
#include "app/AntiAddiction.h"

#include "app/GlobalScript.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

class AntiAddictionTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        global = GameObject::Create("GlobalScript")->AddComponent<GlobalScript>();
        // As the settings and the global object leave things when the limit is reached.
        global->SetAntiAddictionCountdown(true);
        global->isOpenAntiAddiction = true;
    }
    AntiAddiction* LoadRestScreen() {
        std::string error;
        EXPECT_TRUE(SceneManager::LoadSceneImmediate("AntiAddiction", LoadSceneMode::Additive, &error))
            << error;
        auto* rest = FindObjectOfType<AntiAddiction>();
        EXPECT_NE(rest, nullptr);
        return rest;
    }
    std::string Shown(AntiAddiction* rest) { return rest->mins->text + ":" + rest->seconds->text; }

    GlobalScript* global = nullptr;
};

TEST_F(AntiAddictionTest, CountsDownInRealTimeWhileGameTimeIsPaused) {
    Time::set_timeScale(0);
    // Moves the real clock off zero, so a countdown that ignored its own start time would show the
    // wrong value.
    StepSeconds(10);
    AntiAddiction* rest = LoadRestScreen();
    ASSERT_NE(rest, nullptr);
    StepFrames(1);
    EXPECT_EQ(rest->fixedTime, 300);
    // The display runs one second ahead: 300 - 0 elapsed - 1 = 299 seconds, shown as 04:59. After
    // 61 s it is 300 - 61 - 1 = 238, or 03:58, and it reaches zero during the last second.
    EXPECT_EQ(Shown(rest), "04:59");
    EXPECT_FALSE(rest->continueButton->activeSelf());

    StepSeconds(1);
    EXPECT_EQ(Shown(rest), "04:58");
    StepSeconds(60);
    EXPECT_EQ(Shown(rest), "03:58");
    StepSeconds(238.5);  // 299.5 s into the rest
    EXPECT_EQ(Shown(rest), "00:00");
    EXPECT_FALSE(rest->continueButton->activeSelf()) << "the rest is not over yet";
    EXPECT_EQ(Time::time(), 0.0f) << "no game time passed";

    // Now 300.5 s in, past the 300 s that Update compares with.
    StepSeconds(1);
    EXPECT_TRUE(rest->continueButton->activeSelf());
    StepSeconds(5);
    EXPECT_EQ(Shown(rest), "00:00") << "the display stops at zero";

    Click("continueButton");
    StepFrames(1);
    EXPECT_FALSE(global->isOpenAntiAddiction);
    EXPECT_FALSE(global->isAntiAddictionCountdown) << "the limit is off until switched on again";
    EXPECT_EQ(PlayerPrefs::GetString(GlobalScript::ANTI_ADDICTION_KEY), "1") << "on again at the next launch";
    EXPECT_EQ(GameObject::Find(AntiAddiction::kOverlayName), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("AntiAddiction"), nullptr) << "the scene itself stays loaded";
}

TEST_F(AntiAddictionTest, ARestOfOtherLengthEndsOnTime) {
    global->fixedTime = 90.5f;  // whole seconds are shown, the button waits for the exact length
    AntiAddiction* rest = LoadRestScreen();
    ASSERT_NE(rest, nullptr);
    StepFrames(1);
    // fixedTime drops the fraction: 90 - 0 - 1 = 89 seconds. The button compares with the full
    // 90.5, so it is still hidden near 90.4 and visible near 90.6.
    EXPECT_EQ(Shown(rest), "01:29");
    StepSeconds(90.4);
    EXPECT_FALSE(rest->continueButton->activeSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(rest->continueButton->activeSelf());
}

// A scene change already under way when the limit fired loads its scene in place of the rest screen.
TEST_F(AntiAddictionTest, ARestScreenReplacedByASceneLoadOpensAgain) {
    global->stopTime = 0;
    ASSERT_NE(LoadRestScreen(), nullptr);
    StepFrames(1);
    std::string error;
    // Single mode unloads the rest scene without Exit having run. OnDestroy clears
    // isOpenAntiAddiction but leaves the countdown switch on, and that pair of states lets the
    // rest reopen.
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Help", LoadSceneMode::Single, &error)) << error;
    StepFrames(1);
    ASSERT_EQ(SceneManager::GetSceneByName("AntiAddiction"), nullptr);
    EXPECT_TRUE(global->isAntiAddictionCountdown);
    for (int i = 0; i < 22 && !FindObjectOfType<AntiAddiction>(); ++i) StepFrames(1);
    EXPECT_NE(FindObjectOfType<AntiAddiction>(), nullptr)
        << "the limit opens the rest screen again within 20 frames";
    EXPECT_TRUE(global->isOpenAntiAddiction);
}
