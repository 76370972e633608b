#pragma once
// The results panel: right and wrong first answers, the time in three digits, and "BG/PlayAgain".
#include <functional>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Text;

class ExerciseResults : public Component {
    GLOBE_COMPONENT(ExerciseResults)
public:
    std::function<void()> onGG;
    Ref<Text> pos1, pos2, pos3, correct, wrong;

    void Init();
    void Show(int correctCount, int wrongCount, const std::string& time);
    void Hide();
};
