#pragma once
// The sizes an object asks of its parent's layout group along one axis (0 horizontal, 1 vertical):
// from its layout group, its graphic (a text's or an image's preferred size) and its LayoutElement,
// the highest priority that sets a size winning and the larger value among equals.
class RectTransform;

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    // Never below the minimum.
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    // Whether the parent's layout group leaves this object out (inactive, or ignoreLayout).
    static bool IsIgnored(const RectTransform* rect);
};
