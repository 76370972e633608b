/*
 * Walks the direct children once in Awake and fills two lists that share the child index:
 * highlights and button objects. A press finds its highlight by comparing button objects, while
 * SelectByIndex compares positions.
 */
#include "kit/panels/LeftButtonGroupBase.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"

void LeftButtonGroupBase::Awake() {
    m_SelectObjs.clear();
    m_buttonObjects.clear();
    for (int i = 0; i < transform()->childCount(); ++i) {
        Transform* child = transform()->GetChild(i);
        Transform* select = child->Find("select");
        m_SelectObjs.emplace_back(select ? select->gameObject() : nullptr);
        Button* button = child->gameObject()->GetComponent<Button>();
        // A button on the child itself wins; otherwise the first one below it counts, even if
        // inactive.
        if (!button) button = child->gameObject()->GetComponentInChildren<Button>(true);
        m_buttonObjects.emplace_back(button ? button->gameObject() : nullptr);
        KeepButton(button);
        // Skipped only after the null entries are stored, so later children keep their index in
        // each list.
        if (!button) continue;
        Ref<LeftButtonGroupBase> self(this);
        Ref<GameObject> pressed(button->gameObject());
        button->onClick.AddListener([self, pressed] {
            if (LeftButtonGroupBase* me = self.Get()) me->ButtonClick(pressed.Get());
        });
    }
    SelectByIndex(m_DefaultSelectIndex);
}

// A null button hides every highlight; without that check it would match children that have no
// button.
void LeftButtonGroupBase::ButtonClick(GameObject* button) {
    for (size_t i = 0; i < m_SelectObjs.size(); ++i)
        if (GameObject* highlight = m_SelectObjs[i].Get())
            highlight->SetActive(button && m_buttonObjects[i].Get() == button);
}

void LeftButtonGroupBase::SelectByIndex(int index) {
    for (size_t i = 0; i < m_SelectObjs.size(); ++i)
        if (GameObject* highlight = m_SelectObjs[i].Get()) highlight->SetActive(static_cast<int>(i) == index);
}

void LeftButtonGroupBase::SelectNull() {
    // No child has index -1, so nothing stays lit.
    SelectByIndex(-1);
}
