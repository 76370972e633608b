/*
 * Fills and shows the panel at the end of a game and reports a tap on its play-again object
 * through onGG. Show looks up the texts itself, so no earlier Init call is needed.
 */
#include "modules/exercises/ExerciseResults.h"

#include "framework/ButtonController.h"
#include "modules/exercises/DigitTexts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ExerciseResults, [](auto&) {});

void ExerciseResults::Init() {
    pos1 = ChildText(transform(), "BG/Pos1");
    pos2 = ChildText(transform(), "BG/Pos2");
    pos3 = ChildText(transform(), "BG/Pos3");
    correct = ChildText(transform(), "BG/Correct");
    wrong = ChildText(transform(), "BG/Wrong");
    Transform* again = transform()->Find("BG/PlayAgain");
    ButtonController* buttons = GetComponentInParent<ButtonController>();
    if (!again || !buttons) return;
    Ref<ExerciseResults> self(this);
    buttons->RegisterListenEvent(again->gameObject(), [self](GameObject*) {
        ExerciseResults* results = self.Get();
        if (!results) return;
        // Hidden before onGG runs: a new game without questions shows the panel again from inside
        // that call, and a later Hide would close it.
        results->Hide();
        if (results->onGG) results->onGG();
    });
}

void ExerciseResults::Show(int correctCount, int wrongCount, const std::string& time) {
    Init();
    if (Text* t = correct.Get()) t->text = std::to_string(correctCount);
    if (Text* t = wrong.Get()) t->text = std::to_string(wrongCount);
    // A time of fewer than three characters leaves the old digits standing.
    if (time.size() > 2) ShowDigits(pos1.Get(), pos2.Get(), pos3.Get(), time);
    gameObject()->SetActive(true);
}

void ExerciseResults::Hide() {
    gameObject()->SetActive(false);
}
