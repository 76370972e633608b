#pragma once
// What the panels do with their texts and lists alike: line breaking through the ChineseTextAjuster
// beside a text, and scrolling a list to its top. (Rows and tabs are laid out by the templates'
// layout groups.)
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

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

}  // namespace PanelText
