// The quiz's rules without its pictures: marker positions, the question queue, first answers, the
// stopwatch's digits and the click on an answer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "modules/exercises/AnswerButton.h"
#include "modules/exercises/AnswersLayoutTemplate.h"
#include "modules/exercises/ExercicesTimer.h"
#include "modules/exercises/ExerciseResults.h"
#include "modules/exercises/Exercises.h"
#include "modules/exercises/ExercisesUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

namespace {

// Makes n questions "q1", "q2" and so on, in mode "1" with the answer "A". The values follow the
// field order of Exercise; the title and the four positions stay empty.
std::shared_ptr<Exercises> SetOf(int n) {
    auto set = std::make_shared<Exercises>();
    for (int i = 1; i <= n; ++i)
        set->Items.push_back({"q" + std::to_string(i), "1", "A", "", "", "", "", ""});
    return set;
}

// The object is created first and attached afterwards, keeping its local placement.
GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, nullptr, true);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

Text* TextChild(GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<Text>();
}

}  // namespace

TEST(ExerciseToVector2, ReadsTwoNumbersAndNothingElse) {
    struct Case {
        const char* text;
        Vector2 expected;
    } cases[] = {
        {"12,34", {12, 34}},  {" 12 , 34 ", {12, 34}}, {"12.5,-3", {12.5f, -3}},
        {"12,,34", {12, 34}}, {"12", {0, 0}},          {"", {0, 0}},
        {"1,2,3", {0, 0}},    {"a,b", {0, 0}},         {",12,", {0, 0}},
    };
    // EXPECT lets the remaining cases run after a failure, and the quoted text tells which one
    // failed.
    for (const Case& c : cases) {
        Vector2 v = Exercise::ToVector2(c.text);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << '"' << c.text << '"';
    }
}

// Builds a bare quiz screen by hand. Timer, title and layout templates stay unset, so the tests
// reach the counting and queue rules without loading a question's pictures.
class ExercisesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        ui = canvas->AddComponent<ExercisesUI>();
        countText = TextChild(canvas, "Count");
        ui->countText = countText;
        ui->AnswersContent = Child(canvas, "AnswersContent");
        GameObject* panel = Child(canvas, "Results");
        GameObject* bg = Child(panel, "BG");
        // These names must match the "BG/..." paths that ExerciseResults::Init looks up when the
        // panel is shown.
        for (const char* name : {"Pos1", "Pos2", "Pos3", "Correct", "Wrong"}) TextChild(bg, name);
        results = panel->AddComponent<ExerciseResults>();
        // Starts hidden, so that finding it active later proves that Show ran.
        panel->SetActive(false);
        ui->results = results;
    }

    // Goes through the hierarchy instead of the panel's own references, so it reads what is really
    // on the panel.
    Text* ResultText(const char* name) {
        return results->transform()->Find(std::string("BG/") + name)->gameObject()->GetComponent<Text>();
    }

    GameObject* canvas = nullptr;
    ExercisesUI* ui = nullptr;
    ExerciseResults* results = nullptr;
    Text* countText = nullptr;
};

TEST_F(ExercisesTest, TheQueueHoldsTwentyDistinctQuestionsOrAllOfAShortSet) {
    // One screen serves all four sizes, so each round also checks that the previous queue is
    // cleared. For 20 out of 20 every question has to come up within the 10000 draws; missing one
    // has a chance of about 20 * 0.95^10000, practically none.
    for (int size : {30, 20, 8, 1}) {
        SCOPED_TRACE(size);
        ui->exercises = SetOf(size);
        // A count other than zero, to show that FillQueue resets it.
        ui->correctCount = 3;
        ui->FillQueue();
        std::set<std::string> ids;
        for (const Exercise& e : ui->ExerciesQueue) ids.insert(e.Id);
        // 30 and 20 questions give 20, 8 gives 8 and 1 gives 1.
        size_t expected = std::min(size, ExercisesUI::GROUP_COUNT);
        EXPECT_EQ(ui->ExerciesQueue.size(), expected);
        EXPECT_EQ(ids.size(), expected) << "each question is asked once";
        EXPECT_EQ(ui->correctCount, 0);
    }
}

TEST_F(ExercisesTest, OnlyTheFirstAnswerToAQuestionCounts) {
    ui->exercises = SetOf(3);
    ui->FillQueue();
    // Stands in for LoadNext taking the first question. Two remain, so a right answer takes the
    // path to the next question and not the one to the results.
    ui->ExerciesQueue.pop_front();
    // q1: two wrong answers, then the right one; q2: right at once.
    ui->OnAnswerClicked("q1", false);
    ui->OnAnswerClicked("q1", false);
    ui->OnAnswerClicked("q1", true);
    // The Ids are passed in directly and need not match the random order of the queue. No time is
    // stepped here, so the one-second pauses never end within the test.
    ui->OnAnswerClicked("q2", true);
    EXPECT_EQ(ui->wrongCount, 1);
    EXPECT_EQ(ui->correctCount, 1);
    EXPECT_EQ(ui->visitedExercises, (std::vector<std::string>{"q1", "q2"}));
}

TEST_F(ExercisesTest, AnEmptySetShowsTheResultsAtOnceWithZeros) {
    StepFrames(1);
    ui->SetExercises(std::make_shared<Exercises>());
    // No frame passes after SetExercises: the empty queue leads straight to the panel.
    EXPECT_TRUE(results->gameObject()->activeSelf());
    EXPECT_EQ(ResultText("Correct")->text, "0");
    EXPECT_EQ(ResultText("Wrong")->text, "0");
    // The screen has no timer, so the time shown is the fixed "000".
    EXPECT_EQ(ResultText("Pos1")->text + ResultText("Pos2")->text + ResultText("Pos3")->text, "000");
}

TEST_F(ExercisesTest, TheStopwatchShowsWholeSecondsUpToNineHundredNinetyNine) {
    GameObject* go = Child(canvas, "Timer");
    // The digits must exist before the component is added, because its Awake looks them up.
    for (const char* name : {"Pos1", "Pos2", "Pos3"}) TextChild(go, name);
    auto* watch = go->AddComponent<ExercicesTimer>();
    EXPECT_EQ(watch->GetTime(), "000");
    watch->StartWatch();
    StepSeconds(7.5);
    EXPECT_EQ(watch->GetTime(), "007");
    // GetTime works without the digits; this checks that Update has written them as well.
    EXPECT_EQ(watch->pos3->text, "7");
    // The total is now 1007.5 s, beyond what three digits can show.
    StepSeconds(1000);
    EXPECT_EQ(watch->GetTime(), "999");
    watch->ResetWatch();
    EXPECT_EQ(watch->GetTime(), "000");
    // A reset does not leave the watch standing; it begins a new run from zero.
    EXPECT_TRUE(watch->isRunning);
    watch->StopWatch();
    StepSeconds(3);
    EXPECT_EQ(watch->GetTime(), "000") << "a stopped watch is back at zero";
}

TEST_F(ExercisesTest, AClickJudgesTheButtonByNameIgnoringCaseAndDisablesIt) {
    GameObject* layoutObject = Child(canvas, "Layout");
    for (const char* name : {"A", "B", "C", "D"}) {
        GameObject* b = Child(layoutObject, name);
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        // The parts are in place before AnswerButton's Init is called on their parent.
        for (const char* part : {"WrongBG", "RightBG", "RightIcon", "xuanxiang"})
            Child(b, part)->AddComponent<Image>();
        b->AddComponent<AnswerButton>()->Init();
    }
    // Added after its buttons: Awake calls Init, which finds them by name and ties their OnClick
    // to the layout.
    auto* layout = layoutObject->AddComponent<AnswersLayoutTemplate>();
    std::vector<std::pair<std::string, bool>> answers;
    layout->OnAnswerClicked = [&](const std::string& id, bool correct) { answers.emplace_back(id, correct); };
    // Index 1 is B. The callback is called directly, without a tap on the Button component.
    layout->answerButtons[1]->OnClick(layout->answerButtons[1].Get());
    EXPECT_TRUE(answers.empty()) << "no question yet: clicks are ignored";

    // The answer is given in lower case while the button is named "A", so the comparison must
    // ignore case.
    layout->SetExercise({"q7", "1", "a", "", "", "", "", ""});
    AnswerButton* b = layout->B.Get();
    b->OnClick(b);
    // A can still answer after B was wrong, since a click locks only its own button.
    layout->A->OnClick(layout->A.Get());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::make_pair(std::string("q7"), false));
    EXPECT_EQ(answers[1], std::make_pair(std::string("q7"), true)) << "\"a\" names the button A";
    EXPECT_FALSE(b->GetComponent<Button>()->interactable);
    // The wrong answer shows its own background and leaves the right one hidden.
    EXPECT_TRUE(b->wrongBG->activeSelf());
    EXPECT_FALSE(b->rightBG->activeSelf());
    EXPECT_TRUE(layout->A->rightIcon->activeSelf());
}
