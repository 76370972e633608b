#pragma once
// One answer of a question: the button's own image is its background, "xuanxiang" the option
// picture; "RightBG", "WrongBG" and "RightIcon" show how the answer went.
#include <functional>
#include <memory>

#include "platform/core/Asset.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Button;
class GameObject;
class Image;

class AnswerButton : public Component {
    GLOBE_COMPONENT(AnswerButton)
public:
    enum class State { RIGHT = 0, WRONG = 1, NONE = 2 };

    std::function<void(AnswerButton*)> OnClick;

    Ref<GameObject> wrongBG, rightBG, rightIcon, xuanxiangBtn;
    Ref<Image> background;
    Ref<Image> xuanxiang;

    void Init();
    void SetState(State state);
    void SetInteractable(bool interactable);
    void SetButtonBG(std::shared_ptr<Sprite> sprite);
    void SetXuanXiangBG(std::shared_ptr<Sprite> sprite);

    void Start() override;

private:
    bool m_bound = false;
};
