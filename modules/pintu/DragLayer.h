#pragma once
// The screen overlay that carries a dragged piece's picture: it follows the primary pointer (a
// finger, else the left mouse button) and reports the release; a fly-back takes the picture home
// to its list item.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class Image;
class PTListItem;
class RectTransform;

class DragLayer : public Component {
    GLOBE_COMPONENT(DragLayer)
public:
    static constexpr float kFlyBack = 0.282f;

    static DragLayer* Instance();

    std::function<void(const std::string&)> onDragBegin, onDragging, onDragEnd;
    Ref<Image> image;
    Ref<RectTransform> rectTransform;
    Vector2 offset;
    bool busy = false;
    Ref<RectTransform> originTarget;
    Ref<PTListItem> listItem;

    void SetImage(PTListItem* item, RectTransform* orignTarget, std::shared_ptr<Sprite> sprite);
    Vector2 GetAnchordPosition(Vector3 worldPosition) const;
    void SetOriginImageEmitted(bool emitted);
    void SetImagePosition(Vector2 position);
    void SetImageVisible(bool visible);
    bool ImageVisible() const;
    float GetImageActualHeightInPixel() const;
    Vector2 GetImageScreenPosition() const;
    void FlyBackToOrigin();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};
