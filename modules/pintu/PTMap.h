#pragma once
// A puzzle's map: the complete picture `fullmap` and one slot per piece, a direct child named
// after its piece. A collider on the map takes the drop ray.
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class SpriteRenderer;

class PTMap : public Component {
    GLOBE_COMPONENT(PTMap)
public:
    static constexpr float kFullMapFade = 0.56f;

    Ref<SpriteRenderer> fullmap;
    std::vector<Ref<SpriteRenderer>> parts;

    void SetVisible(bool visible);
    // Empty: no full picture, every slot opaque and switched off.
    void ResetState();
    void ShowFullMap();
    // The slot of a piece; null when the map has none.
    SpriteRenderer* SlotOf(const std::string& piece) const;

    void Awake() override;
    void Start() override { ResetState(); }
};
