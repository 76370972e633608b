/*
 * Finds the four answer buttons by name, loads their pictures and judges clicks. Init ties each
 * button's OnClick to the layout's own, which compares the button's name with the exercise's right
 * answer and passes the result to OnAnswerClicked. The exercise must be set before Load, because
 * its Id is part of each picture's name.
 */
#include "modules/exercises/AnswersLayoutTemplate.h"

#include "modules/exercises/AnswerButton.h"
#include "modules/exercises/QuizPictures.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

GLOBE_REGISTER(AnswersLayoutTemplate, [](auto&) {});

void AnswersLayoutTemplate::Init() {
    answerButtons.clear();
    Ref<AnswerButton>* slots[] = {&A, &B, &C, &D};
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        Transform* child = transform()->Find(names[i]);
        *slots[i] = child ? child->gameObject()->GetComponent<AnswerButton>() : nullptr;
        // A missing button still takes its place as null, so index 1 is B whatever the layout
        // lacks.
        answerButtons.push_back(*slots[i]);
        Ref<AnswersLayoutTemplate> self(this);
        if (AnswerButton* b = slots[i]->Get())
            b->OnClick = [self](AnswerButton* clicked) {
                if (AnswersLayoutTemplate* layout = self.Get()) layout->OnClick(clicked);
            };
    }
}

// Question "q7" and button "B" with "_xuanxiang" give "q7_b_xuanxiang".
std::string AnswersLayoutTemplate::AnswerAsset(AnswerButton* button, const std::string& suffix) const {
    return exercise.Id + "_" + ToLowerAscii(button->gameObject()->name) + suffix;
}

Task AnswersLayoutTemplate::LoadSpriteToAnswer(Ref<AnswerButton> button) {
    if (!button) co_return;
    button->Init();
    co_await QuizPictures::Load(AnswerAsset(button.Get(), ""), [button](std::shared_ptr<Sprite> sprite) {
        AnswerButton* b = button.Get();
        if (!b) return;
        // Without a background picture the button's own image is turned off; a missing option
        // picture, further down, changes nothing.
        if (sprite)
            b->SetButtonBG(std::move(sprite));
        else if (Image* own = b->background.Get())
            own->set_enabled(false);
    });
    // The button may be gone after the wait for the first picture.
    if (!button) co_return;
    co_await QuizPictures::Load(AnswerAsset(button.Get(), "_xuanxiang"),
                                [button](std::shared_ptr<Sprite> sprite) {
                                    if (AnswerButton* b = button.Get(); b && sprite)
                                        b->SetXuanXiangBG(std::move(sprite));
                                });
}

Task AnswersLayoutTemplate::LoadButtons() {
    Ref<GameObject> go(gameObject());
    // Hidden until the last button is done, so half-loaded answers are not on the screen.
    go->SetActive(false);
    for (Ref<AnswerButton> button : answerButtons) co_await LoadSpriteToAnswer(button);
    if (go) go->SetActive(true);
}

Task AnswersLayoutTemplate::Load() {
    return LoadButtons();
}

void AnswersLayoutTemplate::OnClick(AnswerButton* button) {
    if (!hasExercise || !button) return;
    bool correct = EqualsIgnoreCase(button->gameObject()->name, exercise.CorrectAnswer);
    button->SetState(correct ? AnswerButton::State::RIGHT : AnswerButton::State::WRONG);
    // Only the clicked button is locked, so after a wrong answer the others can still be tried.
    button->SetInteractable(false);
    if (OnAnswerClicked) OnAnswerClicked(exercise.Id, correct);
}
