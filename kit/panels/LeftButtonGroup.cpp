#include "kit/panels/LeftButtonGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

GLOBE_REGISTER(LeftButtonGroup, [](auto& t) {
    t.template Field<int>("m_DefaultSelectIndex", &LeftButtonGroup::m_DefaultSelectIndex);
});

LeftButtonGroup* LeftButtonGroup::ins = nullptr;

void LeftButtonGroup::Awake() {
    ins = this;
    m_ButtonImages.clear();
    LeftButtonGroupBase::Awake();
}

void LeftButtonGroup::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void LeftButtonGroup::KeepButton(Button* button) {
    m_ButtonImages.push_back(Ref<Image>(button ? button->gameObject()->GetComponent<Image>() : nullptr));
}
