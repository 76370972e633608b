#include "kit/panels/PanelText.h"

#include "framework/text/ChineseTextAjuster.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace PanelText {

void ApplyLineBreaking(Text* text) {
    if (!text) return;
    if (auto* adjuster = text->GetComponent<ChineseTextAjuster>()) text->text = adjuster->Fix(text);
}

void ScrollToTop(ScrollRect* scrollView) {
    if (scrollView) scrollView->set_normalizedPosition({0, 1});
}

void ScrollToTopAround(GameObject* object) {
    if (!object) return;
    ScrollRect* scrollView = object->GetComponentInParent<ScrollRect>();
    if (!scrollView) scrollView = object->GetComponentInChildren<ScrollRect>(true);
    ScrollToTop(scrollView);
}

void Stack(RectTransform* container, bool vertical, float spacing) {
    if (!container) return;
    float offset = 0;
    int placed = 0;
    for (int i = 0; i < container->childCount(); ++i) {
        auto* item = dynamic_cast<RectTransform*>(container->GetChild(i));
        if (!item || item->gameObject()->IsPendingDestroy() || !item->gameObject()->activeSelf()) continue;
        if (placed++ > 0) offset += spacing;
        if (vertical) {
            item->anchoredPosition.y = -offset;
            offset += item->rect().height;
        } else {
            item->anchoredPosition.x = offset;
            offset += item->rect().width;
        }
    }
    if (vertical) container->SetSizeWithCurrentAnchors(1, offset);
}

}  // namespace PanelText
