#pragma once
// Children in one row (horizontal) or one column (vertical), `spacing` apart. With control of a
// child size the group sets it: between the child's minimum and preferred size as the room allows,
// plus a share of the spare room by flexible size (force expand counts every child as flexible 1).
// Without it the child keeps its own size and is aligned within its cell.
#include "platform/ui/LayoutGroup.h"

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    void RecordSettings(LayoutInputs& inputs) const override;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
};

template <class T>
void RegisterHorizontalOrVerticalLayoutGroupFields(ComponentTypeBuilder<T>& t) {
    RegisterLayoutGroupFields(t);
    t.template Field<float>("spacing", &T::spacing);
    t.template Field<bool>("childForceExpandWidth", &T::childForceExpandWidth);
    t.template Field<bool>("childForceExpandHeight", &T::childForceExpandHeight);
    t.template Field<bool>("childControlWidth", &T::childControlWidth);
    t.template Field<bool>("childControlHeight", &T::childControlHeight);
}
