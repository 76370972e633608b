#include "kit/panels/LeftButtonGroup1.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

GLOBE_REGISTER(LeftButtonGroup1, [](auto& t) {
    t.template Field<int>("m_DefaultSelectIndex", &LeftButtonGroup1::m_DefaultSelectIndex);
});

LeftButtonGroup1* LeftButtonGroup1::ins = nullptr;

void LeftButtonGroup1::Awake() {
    ins = this;
    m_ButtonImages.clear();
    LeftButtonGroupBase::Awake();
}

void LeftButtonGroup1::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void LeftButtonGroup1::KeepButton(Button* button) {
    m_ButtonImages.push_back(Ref<GameObject>(button ? button->gameObject() : nullptr));
}
