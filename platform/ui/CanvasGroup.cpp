/*
 * Folds the enabled groups from an object up through its parents into one result.
 */
#include "platform/ui/CanvasGroup.h"

GLOBE_REGISTER(CanvasGroup, [](auto& t) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
});

// Alphas multiply, so 0.5 under 0.5 gives 0.25, and one switched-off flag wins. A null object
// gives the defaults.
CanvasGroup::Combined CanvasGroup::CombinedFor(const GameObject* go) {
    Combined out;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            out.alpha *= g->alpha;
            out.interactable = out.interactable && g->interactable;
            out.blocksRaycasts = out.blocksRaycasts && g->blocksRaycasts;
            // Checked after the inner loop, so other groups on the same object still count.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return out;
}
