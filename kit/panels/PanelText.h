#pragma once
// What the panels do with their texts and lists alike: line breaking through the ChineseTextAjuster
// beside a text, scrolling a list to its top, and stacking the rows or tabs of a container.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

class RectTransform;
class ScrollRect;
class Text;

namespace PanelText {

// When the text has a ChineseTextAjuster, its text becomes the adjuster's line-broken version.
void ApplyLineBreaking(Text* text);

// Shows the top of the list (normalised position (0, 1)); nothing without a scroll view.
void ScrollToTop(ScrollRect* scrollView);
// The same for the first scroll view at or above `object`, or failing that below it.
void ScrollToTopAround(GameObject* object);

// The object at `path` below `root` (inactive objects included), or null.
inline GameObject* ChildObject(Transform* root, const std::string& path) {
    Transform* child = root ? root->Find(path) : nullptr;
    return child ? child->gameObject() : nullptr;
}

// The component T of the object at `path` below `root` (inactive objects included), or null.
template <class T>
T* ChildComponent(Transform* root, const std::string& path) {
    GameObject* child = ChildObject(root, path);
    return child ? child->GetComponent<T>() : nullptr;
}

// Places the active children of `container` one after another from its top (vertical) or its
// left edge (horizontal), `spacing` apart, and makes a vertical container as tall as its rows.
// Stands in for a layout group on the container.
void Stack(RectTransform* container, bool vertical, float spacing);

}  // namespace PanelText
