/*
 * Makes the layout overrides readable from a document by key; a key left out keeps its default,
 * which for the six sizes is -1, meaning no override.
 */
#include "platform/ui/LayoutElement.h"

GLOBE_REGISTER(LayoutElement, [](auto& t) {
    t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.Field("minWidth", &LayoutElement::minWidth);
    t.Field("minHeight", &LayoutElement::minHeight);
    t.Field("preferredWidth", &LayoutElement::preferredWidth);
    t.Field("preferredHeight", &LayoutElement::preferredHeight);
    t.Field("flexibleWidth", &LayoutElement::flexibleWidth);
    t.Field("flexibleHeight", &LayoutElement::flexibleHeight);
    t.Field("layoutPriority", &LayoutElement::layoutPriority);
});
