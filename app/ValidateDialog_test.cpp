/*
 * Exercises the dialog built from its real template under a canvas with a ButtonController. The
 * fixture seeds the generator and shows the dialog, and the tests then read its public texts and
 * correctValue or click buttons by name. They cover the ranges of questions and answers, the
 * course of wrong, right and close presses, and the refusal of malformed success actions.
 */
#include "app/ValidateDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "framework/ButtonController.h"
#include "platform/device/DeviceService.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

class ValidateDialogTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        // Must be in place before the dialog starts, because its Start looks for the controller
        // above it.
        canvas->AddComponent<ButtonController>();
        std::string error;
        GameObject* go = Instantiate(Resources::Load<TemplateAsset>("Prefabs/ValidateDialog"),
                                     canvas->transform(), &error);
        ASSERT_NE(go, nullptr) << error;
        dialog = go->GetComponent<ValidateDialog>();
        ASSERT_NE(dialog, nullptr);
        // Seeding comes before Show so that the question drawn there is repeatable.
        dialog->Seed(7);
        dialog->Show();
        StepFrames(1);
    }
    std::vector<Text*> Labels() {
        return {dialog->Answer1.Get(), dialog->Answer2.Get(), dialog->Answer3.Get()};
    }
    // The answer button whose label is (or is not) the right answer.
    std::string ButtonWith(bool right) {
        // Comparing the match with right serves both cases: true finds the answer, false the first
        // decoy. It returns the name of the label's parent because Click takes a button name.
        for (Text* label : Labels())
            if ((label->text == std::to_string(dialog->correctValue)) == right)
                return label->transform()->parent()->gameObject()->name;
        return "";
    }

    ValidateDialog* dialog = nullptr;
};

TEST_F(ValidateDialogTest, QuestionsAndAnswersStayInBoundsOverManySeeds) {
    std::set<char> operators;
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        SCOPED_TRACE(seed);
        dialog->Seed(seed);
        dialog->NewQuestion();
        dialog->NewAnswers();
        int a = 0, b = 0;
        char op = 0;
        char mark[8] = {};
        // Four conversions prove the whole layout "a op b = mark". %7s leaves room for the
        // terminator in mark[8]; the full-width question mark takes three bytes in UTF-8.
        ASSERT_EQ(std::sscanf(dialog->Question->text.c_str(), "%d %c %d = %7s", &a, &op, &b, mark), 4)
            << dialog->Question->text;
        EXPECT_STREQ(mark, "？");
        operators.insert(op);
        if (op == '+') {
            EXPECT_TRUE(a >= 10 && a <= 98 && b >= 10 && b <= 98) << a << " + " << b;
            EXPECT_EQ(dialog->correctValue, a + b);
            // The largest sum is 98 + 98 = 196.
            EXPECT_LE(dialog->correctValue, 196);
        } else {
            ASSERT_EQ(op, 'x');
            EXPECT_TRUE(a >= 3 && a <= 19) << a;
            EXPECT_TRUE(a > 10 ? (b >= 3 && b <= 9) : (b >= 10 && b <= 19)) << a << " x " << b;
            EXPECT_EQ(dialog->correctValue, a * b);
            // The largest product is 10 x 19 = 190; above ten, 19 x 9 gives only 171.
            EXPECT_LE(dialog->correctValue, 190);
        }
        std::set<int> values;
        int right = 0;
        for (Text* label : Labels()) {
            int v = std::stoi(label->text);
            // The round trip through a number rules out padding or stray characters, which would
            // break the text comparison in CheckValidateCode.
            EXPECT_EQ(label->text, std::to_string(v));
            values.insert(v);
            if (v == dialog->correctValue)
                ++right;
            else
                EXPECT_TRUE(v >= 1 && v <= 199) << v;
        }
        EXPECT_EQ(values.size(), 3u) << "labels must differ";
        EXPECT_EQ(right, 1);
    }
    // Without this, a generator stuck on one operator would pass all the checks above.
    EXPECT_EQ(operators, (std::set<char>{'+', 'x'}));
}

TEST_F(ValidateDialogTest, WrongAnswerAsksAgainAndTheRightOneRunsTheSuccessAction) {
    int successes = 0;
    dialog->onSuccess.AddListener([&] { ++successes; });
    std::string error;
    // Adds a second listener to the same event, so one right answer must both raise the counter
    // and open the page.
    ASSERT_TRUE(dialog->AddSuccessActions(
        nlohmann::json::parse(R"([{ "openURL": "https://example.test/" }])"), error))
        << error;

    // Question and first answer are joined because either alone could repeat by chance in a new
    // draw.
    std::string before = dialog->Question->text + "|" + dialog->Answer1->text;
    Click(ButtonWith(false));
    EXPECT_NE(dialog->Question->text + "|" + dialog->Answer1->text, before);
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(successes, 0);

    Click(ButtonWith(true));
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    // Comparing the whole list also shows that the earlier wrong answer opened nothing.
    EXPECT_EQ(DeviceService::Current().openedUrls(), std::vector<std::string>{"https://example.test/"});

    dialog->Show();
    StepFrames(1);
    Click("close");
    // Close goes through the ButtonController, so it is given half a second before the result is
    // checked.
    StepSeconds(0.5);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(successes, 1);
}

TEST_F(ValidateDialogTest, SuccessActionsFromADocumentAreChecked) {
    // In order: an object instead of a list, an address that may not be opened, an unknown action,
    // and two actions in one entry. The second needs the j delimiter because its text contains the
    // characters that end a plain raw string.
    const char* refused[] = {
        R"({ "openURL": "https://example.test/" })",
        R"j([{ "openURL": "javascript:alert(1)" }])j",
        R"([{ "runScript": "x" }])",
        R"([{ "openURL": "https://a.test/", "loadScene": "Start" }])",
    };
    for (const char* text : refused) {
        std::string error;
        EXPECT_FALSE(dialog->AddSuccessActions(nlohmann::json::parse(text), error)) << text;
        EXPECT_FALSE(error.empty());
    }
    // Each refused list fails at its first entry, before a listener is added.
    EXPECT_EQ(dialog->onSuccess.GetListenerCount(), 0);
}
