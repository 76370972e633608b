/*
 * Registers the default index as a setting and picks the Image beside each Button, null for a
 * child without one.
 */
#include "kit/panels/LeftButtonGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

GLOBE_REGISTER(LeftButtonGroup, [](auto& t) {
    t.template Field<int>("m_DefaultSelectIndex", &LeftButtonGroup::m_DefaultSelectIndex);
});

Image* LeftButtonGroup::ButtonPart(Button* button) {
    return button ? button->gameObject()->GetComponent<Image>() : nullptr;
}
