/*
 * Answers what size an object wants along an axis by asking its enabled components in turn. Layout
 * elements, layout groups and graphics each offer a value with a priority, and one shared search
 * picks the winner for all three kinds of size. Nothing is cached, so a group's answer is current
 * only after its own input for that axis was calculated, children before parents.
 */
#include "platform/ui/LayoutUtility.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"

namespace {

enum class Size { Min, Preferred, Flexible };

// A value below zero is "not set"; `fallback` answers when nothing sets the size.
float Property(const RectTransform* rect, int axis, Size which, float fallback) {
    if (!rect) return fallback;
    float value = fallback;
    // Starts below 0 so that an offer at priority 0 replaces the fallback instead of being
    // compared with it.
    int priority = -1;
    auto offer = [&](float v, int p) {
        if (v < 0) return;
        if (p > priority) {
            value = v;
            priority = p;
        } else if (p == priority) {
            // A text wanting 64 beside a group wanting 100, both at priority 0, gives 100 in
            // either order.
            value = std::max(value, v);
        }
    };
    for (const auto& c : rect->gameObject()->Components()) {
        if (!c->enabled()) continue;
        if (auto* e = dynamic_cast<const LayoutElement*>(c.get())) {
            offer(which == Size::Min         ? e->Min(axis)
                  : which == Size::Preferred ? e->Preferred(axis)
                                             : e->Flexible(axis),
                  e->layoutPriority);
        } else if (auto* g = dynamic_cast<const LayoutGroup*>(c.get())) {
            offer(which == Size::Min         ? g->minSize(axis)
                  : which == Size::Preferred ? g->preferredSize(axis)
                                             : g->flexibleSize(axis),
                  0);
        } else if (auto* graphic = dynamic_cast<const Graphic*>(c.get())) {
            // A graphic wants no minimum and no share of the spare room.
            if (which == Size::Min) offer(0, 0);
            if (which == Size::Preferred)
                offer(axis == 0 ? graphic->preferredWidth() : graphic->preferredHeight(), 0);
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return Property(rect, axis, Size::Min, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    // A minimum of 80 with a preferred size of 50 gives 80.
    return std::max(GetMinSize(rect, axis), Property(rect, axis, Size::Preferred, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return Property(rect, axis, Size::Flexible, 0);
}

bool LayoutUtility::IsIgnored(const RectTransform* rect) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return true;
    // One enabled element with the flag is enough; a disabled one has no say.
    for (const LayoutElement* e : rect->gameObject()->GetComponents<LayoutElement>())
        if (e->enabled() && e->ignoreLayout) return true;
    return false;
}
