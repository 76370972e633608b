/*
 * Shows a puzzle's progress by switching sprite renderers on and off. ResetState and ShowFullMap
 * work on `parts`, which Awake fills when the scene has not, while SlotOf searches the children by
 * name and does not consult that list.
 */
#include "modules/pintu/PTMap.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/tween/Tweening.h"

GLOBE_REGISTER(PTMap, [](auto& t) {
    t.Field("fullmap", &PTMap::fullmap);
    t.Field("parts", &PTMap::parts);
});

void PTMap::Awake() {
    if (!parts.empty()) return;
    // By default every direct child with a sprite, but the full picture, is a slot.
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        auto* renderer = t->GetChild(i)->gameObject()->GetComponent<SpriteRenderer>();
        if (renderer && renderer != fullmap.Get()) parts.emplace_back(renderer);
    }
}

void PTMap::SetVisible(bool visible) {
    gameObject()->SetActive(visible);
}

void PTMap::ResetState() {
    if (SpriteRenderer* full = fullmap.Get()) full->set_enabled(false);
    for (const Ref<SpriteRenderer>& part : parts)
        if (SpriteRenderer* slot = part.Get()) {
            // A fade still running from ShowFullMap would go on lowering the alpha, so it is
            // stopped before the colour is restored.
            Tweens::Kill(slot);
            slot->color = Color::white();
            slot->set_enabled(false);
        }
}

void PTMap::ShowFullMap() {
    if (SpriteRenderer* full = fullmap.Get()) full->set_enabled(true);
    for (const Ref<SpriteRenderer>& part : parts)
        if (SpriteRenderer* slot = part.Get()) {
            // The slot may be gone before the fade ends, hence the Ref.
            Ref<SpriteRenderer> faded(slot);
            DOFade(slot, 0, kFullMapFade)->OnComplete([faded] {
                if (SpriteRenderer* s = faded.Get()) s->set_enabled(false);
            });
        }
}

SpriteRenderer* PTMap::SlotOf(const std::string& piece) const {
    Transform* child = transform()->Find(piece);
    // Find also takes paths, so a name such as "A/B" could reach a grandchild; the parent check
    // turns that into null.
    if (!child || child->parent() != transform()) return nullptr;
    return child->gameObject()->GetComponent<SpriteRenderer>();
}
