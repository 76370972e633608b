#pragma once
// A piece in the puzzle's list, named after its piece; its picture is "ContentArea/Image". A
// press held for kPressDelay hands the picture to the drag layer; a placed piece stays dimmed and
// cannot be picked up again.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/ui/EventHandlers.h"

class Image;

class PTListItem : public Component, public IPointerDownHandler, public IPointerUpHandler {
    GLOBE_COMPONENT(PTListItem)
public:
    static constexpr float kPressDelay = 0.1f;
    static constexpr float kDraggedAlpha = 68.0f / 255.0f;

    bool isEmitted = false;
    Ref<Image> image;

    bool IsEmitted() const { return isEmitted; }
    void SetEmitted(bool emitted) { isEmitted = emitted; }
    // The list picture dimmed while its piece is out (or placed), opaque otherwise.
    void SetImageToDragged(bool dragged);
    void Stop();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    void Awake() override;

private:
    TaskHandle m_press;
    Task Press();
};
