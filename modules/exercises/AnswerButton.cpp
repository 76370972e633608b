/*
 * Runs an answer button that can flash a right or wrong mark and reports clicks through `OnClick`.
 * Init looks up the parts by child name and hides the marks; before it has run, SetState and the
 * sprite setters find nothing to change. Start connects the click separately.
 */
#include "modules/exercises/AnswerButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweening.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

GLOBE_REGISTER(AnswerButton, [](auto&) {});

namespace {

// A missing child gives null, which the users of these references check, so a layout may leave
// parts out.
GameObject* Child(Transform* t, const char* name) {
    Transform* c = t->Find(name);
    return c ? c->gameObject() : nullptr;
}

// A picture at the sprite's own size.
void ShowSprite(Image* image, std::shared_ptr<Sprite> sprite) {
    if (!image) return;
    image->set_overrideSprite(std::move(sprite));
    image->SetNativeSize();
}

// The state's background flashes in from transparent.
void FlashIn(GameObject* go) {
    if (!go) return;
    go->SetActive(true);
    if (Image* image = go->GetComponent<Image>()) {
        image->color = Color(1, 1, 1, 0);
        DOColor(image, Color(1, 1, 1, 1), 0.7f)->SetEase(Ease::Flash, 5);
    }
}

}  // namespace

void AnswerButton::Init() {
    Transform* t = transform();
    wrongBG = Child(t, "WrongBG");
    rightBG = Child(t, "RightBG");
    rightIcon = Child(t, "RightIcon");
    xuanxiangBtn = Child(t, "xuanxiang");
    background = GetComponent<Image>();
    xuanxiang = xuanxiangBtn ? xuanxiangBtn->GetComponent<Image>() : nullptr;
    SetState(State::NONE);
}

void AnswerButton::Start() {
    // A second Start would otherwise add another listener and report each click twice.
    if (m_bound) return;
    m_bound = true;
    Ref<AnswerButton> self(this);
    if (Button* button = GetComponent<Button>())
        button->onClick.AddListener([self] {
            // `OnClick` is read at the click, so it may be set or replaced after Start.
            AnswerButton* b = self.Get();
            if (b && b->OnClick) b->OnClick(b);
        });
}

// RIGHT and WRONG do not hide each other's marks; going through NONE clears them.
void AnswerButton::SetState(State state) {
    switch (state) {
        case State::RIGHT:
            FlashIn(rightBG.Get());
            if (GameObject* icon = rightIcon.Get()) {
                icon->SetActive(true);
                // Rewound first, so a repeated punch does not start from a half-scaled icon.
                Tweens::Rewind(icon->transform());
                DOPunchScale(icon->transform(), {1, 1, 1}, 0.25f, 10, 1);
            }
            break;
        case State::WRONG:
            FlashIn(wrongBG.Get());
            break;
        case State::NONE:
            for (GameObject* go : {wrongBG.Get(), rightBG.Get(), rightIcon.Get()})
                if (go) go->SetActive(false);
            break;
    }
}

void AnswerButton::SetInteractable(bool interactable) {
    if (Button* button = GetComponent<Button>()) button->interactable = interactable;
}

void AnswerButton::SetButtonBG(std::shared_ptr<Sprite> sprite) {
    ShowSprite(background.Get(), std::move(sprite));
}

void AnswerButton::SetXuanXiangBG(std::shared_ptr<Sprite> sprite) {
    ShowSprite(xuanxiang.Get(), std::move(sprite));
}
