#pragma once
// A vertical radio group: each child has a button and a "select" highlight; pressing a child's
// button shows its highlight and hides the others. LeftButtonGroup and LeftButtonGroup1 are the
// two kinds screens use; they differ only in what they keep of each child's button.
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Button;

class LeftButtonGroupBase : public Component {
    GLOBE_COMPONENT(LeftButtonGroupBase)
public:
    int m_DefaultSelectIndex = 0;
    std::vector<Ref<GameObject>> m_SelectObjs;  // each child's "select" highlight

    // Shows the highlight of the child whose button is `button`, hides all others.
    void ButtonClick(GameObject* button);
    // Shows only that child's highlight (none for an index without a child).
    void SelectByIndex(int index);
    void SelectNull();

    void Awake() override;

protected:
    // Each child's button, in child order, as the group found it (null for a child without one).
    virtual void KeepButton(Button* button) = 0;

private:
    std::vector<Ref<GameObject>> m_buttonObjects;
};

// What LeftButtonGroup and LeftButtonGroup1 share: the group created last as `ins` (cleared when
// it is destroyed) and each child's button kept as the part Self::ButtonPart picks.
template <class Self, class Part>
class LeftButtonGroupKind : public LeftButtonGroupBase {
public:
    static inline Self* ins = nullptr;

    std::vector<Ref<Part>> m_ButtonImages;

    void Awake() override {
        ins = static_cast<Self*>(this);
        m_ButtonImages.clear();
        LeftButtonGroupBase::Awake();
    }
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }

protected:
    void KeepButton(Button* button) override { m_ButtonImages.emplace_back(Self::ButtonPart(button)); }
};
