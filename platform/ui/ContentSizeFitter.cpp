/*
 * Sets a rectangle's size along one axis to the minimum or preferred size that LayoutUtility
 * reports.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/core/RectTransform.h"
#include "platform/ui/LayoutUtility.h"

GLOBE_REGISTER(ContentSizeFitter, [](auto& t) {
    t.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.Field("verticalFit", &ContentSizeFitter::verticalFit);
});

void ContentSizeFitter::SetLayout(int axis) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    // Unconstrained leaves the axis as it is, and an object without a RectTransform has nothing to
    // size.
    if (!rt || fit == FitMode::Unconstrained) return;
    float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                         : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis, size);
}
