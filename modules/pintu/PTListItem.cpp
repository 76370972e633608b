/*
 * Turns a held press into a drag. Pointer down starts the Press task and pointer up stops it, so a
 * tap shorter than 0.1 seconds picks up nothing. SetEmitted only blocks further presses; the
 * dimming is set separately.
 */
#include "modules/pintu/PTListItem.h"

#include "modules/pintu/DragLayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"

GLOBE_REGISTER(PTListItem, [](auto&) {});

void PTListItem::Awake() {
    Transform* picture = transform()->Find("ContentArea/Image");
    image = picture ? picture->gameObject()->GetComponent<Image>() : nullptr;
}

void PTListItem::SetImageToDragged(bool dragged) {
    if (Image* picture = image.Get()) picture->color.a = dragged ? kDraggedAlpha : 1.0f;
}

void PTListItem::Stop() {
    m_press.Stop();
}

void PTListItem::OnPointerDown(PointerEventData&) {
    if (isEmitted) return;
    if (DragLayer* layer = DragLayer::Instance()) layer->SetImageVisible(false);
    // Stops an earlier press, so that two tasks cannot both hand over the picture.
    Stop();
    m_press = StartTask(Press());
}

void PTListItem::OnPointerUp(PointerEventData&) {
    Stop();
}

Task PTListItem::Press() {
    co_await Seconds{kPressDelay};
    DragLayer* layer = DragLayer::Instance();
    Image* picture = image.Get();
    if (!layer || !picture) co_return;
    // The picture is placed before it is shown, so it does not appear at its previous position.
    layer->SetImage(this, static_cast<RectTransform*>(picture->transform()), picture->overrideSprite());
    layer->SetImageVisible(true);
    SetImageToDragged(true);
}
