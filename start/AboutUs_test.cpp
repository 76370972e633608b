// The about screen: its version line, the way back, and the maker's site behind the gate.
#include "start/AboutUs.h"

#include "app/Constants.h"
#include "app/GlobalScript.h"
#include "app/ValidateDialog.h"
#include "platform/device/DeviceService.h"
#include "platform/ui/Text.h"
#include "start/StartScreenFixture.h"

namespace {

// Loads the real about scene for each test and keeps its AboutUs and gate at hand.
class AboutUsTest : public StartScreenFixture {
protected:
    void SetUp() override {
        StartScreenFixture::SetUp();
        LoadScene("AboutUS");
        StepFrames(1);
        about = FindObjectOfType<AboutUs>();
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use both
        // pointers without checking.
        ASSERT_NE(about, nullptr);
        gate = about->ValidateCodePanel.Get();
        ASSERT_NE(gate, nullptr);
    }

    // The answer button whose label is (or is not) the right answer.
    std::string AnswerButton(bool right) {
        // Comparing the match with the flag serves both cases: if correctValue is 7, right picks
        // the label "7", and wrong picks the first label that is anything else.
        for (Text* label : {gate->Answer1.Get(), gate->Answer2.Get(), gate->Answer3.Get()})
            if ((label->text == std::to_string(gate->correctValue)) == right)
                return "Canvas/ValidateCodePanel/Panel/" + label->transform()->parent()->gameObject()->name;
        // Reached when no label fits.
        return "";
    }

    AboutUs* about = nullptr;
    ValidateDialog* gate = nullptr;
};

TEST_F(AboutUsTest, ShowsTheAppVersion) {
    const std::string& version = Find("Canvas/Version")->GetComponent<Text>()->text;
    // Looks for the version inside the text, so the label may have other words around it.
    EXPECT_NE(version.find(Constants::APP_VERSION), std::string::npos) << version;
}

TEST_F(AboutUsTest, TheSiteOpensOnlyAfterTheGateIsAnswered) {
    // The gate must start hidden, or the check after the tap would prove nothing.
    EXPECT_FALSE(Shown("Canvas/ValidateCodePanel"));
    Tap("Canvas/GotoKorvaneBtn");
    ASSERT_TRUE(Shown("Canvas/ValidateCodePanel"));
    // A reference, so the later checks see addresses added after this point.
    const auto& opened = DeviceService::Current().openedUrls();

    // A wrong answer must neither close the gate nor open the page.
    Click(AnswerButton(false));
    StepFrames(1);
    EXPECT_TRUE(Shown("Canvas/ValidateCodePanel"));
    EXPECT_TRUE(opened.empty());

    Click(AnswerButton(true));
    StepFrames(1);
    EXPECT_FALSE(Shown("Canvas/ValidateCodePanel"));
    // Exactly one, so a right answer does not open the page twice.
    ASSERT_EQ(opened.size(), 1u);
    // The literal pins the trailing slash and the test host; the next check ties it to
    // KORVANE_URL.
    EXPECT_EQ(opened[0], "http://127.0.0.1:1/");
    EXPECT_EQ(opened[0], AboutUs::KORVANE_URL());
}

TEST_F(AboutUsTest, BackGoesToStart) {
    Tap("Canvas/backBtn");
    // The tap only begins a transition; its target is checked before RunTransition carries it out.
    ASSERT_NE(Transition(), nullptr);
    EXPECT_EQ(Transition()->screenId, "Start");
    ASSERT_TRUE(RunTransition());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
}

TEST_F(AboutUsTest, TheBackKeyClosesTheGateThenGoesToStart) {
    // The global object runs the back key; "Start" would have made it.
    GameObject::Create("GlobalScript")->AddComponent<GlobalScript>();
    Tap("Canvas/GotoKorvaneBtn");
    ASSERT_TRUE(Shown("Canvas/ValidateCodePanel"));
    // The first press is used up by the open gate: no scene change and no page.
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown("Canvas/ValidateCodePanel"));
    EXPECT_EQ(Transition(), nullptr);
    EXPECT_TRUE(DeviceService::Current().openedUrls().empty());

    // With the gate closed, the second press follows the back entry that AboutUs::Start added.
    PressKey(KeyCode::Escape);
    ASSERT_TRUE(RunTransition());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
}

}  // namespace
