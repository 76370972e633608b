/*
 * Registers the default index as a setting and keeps each button's own scene object, null without
 * a button.
 */
#include "kit/panels/LeftButtonGroup1.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

GLOBE_REGISTER(LeftButtonGroup1, [](auto& t) {
    t.template Field<int>("m_DefaultSelectIndex", &LeftButtonGroup1::m_DefaultSelectIndex);
});

GameObject* LeftButtonGroup1::ButtonPart(Button* button) {
    return button ? button->gameObject() : nullptr;
}
