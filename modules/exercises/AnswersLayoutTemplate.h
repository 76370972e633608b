#pragma once
// The answer layout of a question (layouts 1 and 2): four buttons "A" to "D", each with a
// background "{Id}_{a}" and an option picture "{Id}_{a}_xuanxiang" from "exercises-prefabs".
#include <functional>
#include <string>
#include <vector>

#include "modules/exercises/Exercises.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class AnswerButton;

class AnswersLayoutTemplate : public Component {
    GLOBE_COMPONENT(AnswersLayoutTemplate)
public:
    Exercise exercise;
    bool hasExercise = false;
    std::function<void(const std::string& id, bool correct)> OnAnswerClicked;
    Ref<AnswerButton> A, B, C, D;
    std::vector<Ref<AnswerButton>> answerButtons;

    void SetExercise(const Exercise& e) {
        exercise = e;
        hasExercise = true;
    }

    virtual void Init();
    virtual Task LoadSpriteToAnswer(Ref<AnswerButton> button);
    virtual Task Load();

    void Awake() override { Init(); }

protected:
    void OnClick(AnswerButton* button);
    // The asset name of a button's picture: "{Id}_{a}" and a suffix.
    std::string AnswerAsset(AnswerButton* button, const std::string& suffix) const;
    // The base Load, for layouts that add their own pictures first.
    Task LoadButtons();
};
