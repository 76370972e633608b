/*
 * Text and scrolling helpers that accept null and then do nothing, so panels can call them with
 * parts their template lacks.
 */
#include "kit/panels/PanelText.h"

#include "framework/text/ChineseTextAjuster.h"
#include "platform/core/GameObject.h"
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
    // Searched only when no ancestor scrolls, so an object inside a list moves that list rather
    // than one nested in it.
    if (!scrollView) scrollView = object->GetComponentInChildren<ScrollRect>(true);
    ScrollToTop(scrollView);
}

}  // namespace PanelText
