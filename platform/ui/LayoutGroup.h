#pragma once
// Base of the components that place and size their direct children. Layout runs in two passes, the
// horizontal one first (a text's height depends on the width it gets): each pass computes the sizes
// the groups want from the leaves up, then sets the children's rectangles from the root down. The
// LayoutRebuilder drives the passes. Inactive children and children with ignoreLayout are left out.
#include <cstdint>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/render/TextAnchor.h"
#include "platform/ui/LayoutInputs.h"
#include "platform/ui/RectOffset.h"

class RectTransform;

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // What this group asks of its own parent, valid after the pass of that axis.
    float minSize(int axis) const { return m_totalMin[axis]; }
    float preferredSize(int axis) const { return m_totalPreferred[axis]; }
    float flexibleSize(int axis) const { return m_totalFlexible[axis]; }

    // Pass steps: axis 0 first, then axis 1.
    virtual void CalculateLayoutInput(int axis) = 0;
    virtual void SetLayout(int axis) = 0;

    // Adds the settings that change the result, so a change of them is noticed.
    virtual void RecordSettings(LayoutInputs& inputs) const;

protected:
    RectTransform* rectTransform() const;
    // The children taking part, in sibling order; refreshed at the start of the horizontal pass.
    const std::vector<RectTransform*>& rectChildren() const { return m_rectChildren; }
    void CollectChildren();
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // 0 for the start (left, top), 0.5 the middle, 1 the end.
    float GetAlignmentOnAxis(int axis) const;
    // Where content needing `requiredSpaceWithoutPadding` starts from the left or top edge.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places the child `pos` from the parent's left (axis 0) or top (axis 1) edge, sized `size`.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    // The same, keeping the child's size.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

private:
    std::vector<RectTransform*> m_rectChildren;
    float m_totalMin[2] = {0, 0};
    float m_totalPreferred[2] = {0, 0};
    float m_totalFlexible[2] = {0, 0};
};

// Binds the settings every layout group shares on a component type built on LayoutGroup.
template <class T>
void RegisterLayoutGroupFields(ComponentTypeBuilder<T>& t) {
    t.template Field<RectOffset>("padding", &T::padding);
    t.template Field<TextAnchor>("childAlignment", &T::childAlignment);
}
