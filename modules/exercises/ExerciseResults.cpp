#include "modules/exercises/ExerciseResults.h"

#include "framework/ButtonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ExerciseResults, [](auto&) {});

static Text* TextAt(Transform* t, const char* path) {
    Transform* child = t->Find(path);
    return child ? child->gameObject()->GetComponent<Text>() : nullptr;
}

void ExerciseResults::Init() {
    pos1 = TextAt(transform(), "BG/Pos1");
    pos2 = TextAt(transform(), "BG/Pos2");
    pos3 = TextAt(transform(), "BG/Pos3");
    correct = TextAt(transform(), "BG/Correct");
    wrong = TextAt(transform(), "BG/Wrong");
    Transform* again = transform()->Find("BG/PlayAgain");
    ButtonController* buttons = GetComponentInParent<ButtonController>();
    if (!again || !buttons) return;
    Ref<ExerciseResults> self(this);
    buttons->RegisterListenEvent(again->gameObject(), [self](GameObject*) {
        ExerciseResults* results = self.Get();
        if (!results) return;
        results->Hide();
        if (results->onGG) results->onGG();
    });
}

void ExerciseResults::Show(int correctCount, int wrongCount, const std::string& time) {
    Init();
    if (Text* t = correct.Get()) t->text = std::to_string(correctCount);
    if (Text* t = wrong.Get()) t->text = std::to_string(wrongCount);
    if (time.size() > 2) {
        Text* digits[] = {pos1.Get(), pos2.Get(), pos3.Get()};
        for (int i = 0; i < 3; ++i)
            if (digits[i]) digits[i]->text = time.substr(static_cast<size_t>(i), 1);
    }
    gameObject()->SetActive(true);
}

void ExerciseResults::Hide() {
    gameObject()->SetActive(false);
}
