/*
 * Carries one picture across the screen from pick-up to release. SetImage must come first, as it
 * sets the sprite, the start position and the grab offset; once the picture is made visible,
 * Update moves it with the pointer and reports through the callbacks. Update does not end the drag
 * itself: the picture stays until SetImageVisible(false) or FlyBackToOrigin. During a fly-back
 * `busy` keeps Update from moving it.
 */
#include "modules/pintu/DragLayer.h"

#include "modules/pintu/PTListItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweening.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransformUtility.h"

GLOBE_REGISTER(DragLayer, [](auto&) {});

namespace {

// The layer that woke last.
Ref<DragLayer> g_instance;

// The primary pointer: the first finger when there is one, else the left mouse button.
struct Pointer {
    bool held = false;
    bool released = false;
    Vector2 position;
};

// With a finger down, `held` is the opposite of `released`. With the mouse both can be false, when
// the button is simply up.
Pointer ReadPointer() {
    Pointer p;
    if (Input::touchCount() > 0) {
        Touch t = Input::GetTouch(0);
        p.position = t.position;
        p.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        p.held = !p.released;
        return p;
    }
    Vector3 mouse = Input::mousePosition();
    p.position = {mouse.x, mouse.y};
    p.held = Input::GetMouseButton(0);
    p.released = Input::GetMouseButtonUp(0);
    return p;
}

}  // namespace

DragLayer* DragLayer::Instance() {
    return g_instance.Get();
}

void DragLayer::Awake() {
    g_instance = this;
    rectTransform = dynamic_cast<RectTransform*>(transform());
    Transform* picture = transform()->Find("Image");
    image = picture ? picture->gameObject()->GetComponent<Image>() : nullptr;
}

void DragLayer::OnDestroy() {
    // Only the current instance clears the reference, so destroying an older layer does not drop a
    // newer one.
    if (g_instance.Get() == this) g_instance = nullptr;
}

// No camera is passed, so world positions count as screen pixels. That is why callers can also
// hand in a pointer position. Without a RectTransform the result is the default vector.
Vector2 DragLayer::GetAnchordPosition(Vector3 worldPosition) const {
    Vector2 screen = RectTransformUtility::WorldToScreenPoint(nullptr, worldPosition);
    Vector2 local;
    if (RectTransform* rect = rectTransform.Get())
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, nullptr, local);
    return local;
}

void DragLayer::SetImage(PTListItem* item, RectTransform* orignTarget, std::shared_ptr<Sprite> sprite) {
    Image* picture = image.Get();
    if (!picture) return;
    picture->set_overrideSprite(std::move(sprite));
    picture->SetNativeSize();
    originTarget = orignTarget;
    listItem = item;
    Vector2 at = orignTarget ? GetAnchordPosition(orignTarget->position()) : Vector2{};
    SetImagePosition(at);
    if (orignTarget) picture->transform()->set_localScale(orignTarget->localScale());
    Vector3 pointer = Input::touchCount() > 0
                          ? Vector3(Input::GetTouch(0).position.x, Input::GetTouch(0).position.y, 0)
                          : Input::mousePosition();
    // Keeps the grabbed spot under the pointer. With the picture at (100, 50) and the pointer at
    // (110, 40) the offset is (-10, 10); when the pointer reaches (210, 40), Update puts the
    // picture at (200, 50).
    offset = at - GetAnchordPosition(pointer);
    if (onDragBegin && item) onDragBegin(item->gameObject()->name);
}

void DragLayer::SetOriginImageEmitted(bool emitted) {
    if (PTListItem* item = listItem.Get()) item->SetEmitted(emitted);
}

void DragLayer::SetImagePosition(Vector2 position) {
    if (Image* picture = image.Get()) picture->transform()->set_localPosition({position.x, position.y, 0});
}

void DragLayer::SetImageVisible(bool visible) {
    if (Image* picture = image.Get()) picture->gameObject()->SetActive(visible);
}

bool DragLayer::ImageVisible() const {
    Image* picture = image.Get();
    return picture && picture->gameObject()->activeSelf();
}

float DragLayer::GetImageActualHeightInPixel() const {
    Image* picture = image.Get();
    if (!picture) return 0;
    // A rect 200 high with a y scale of 0.5 gives 100.
    auto* rect = static_cast<RectTransform*>(picture->transform());
    return rect->localScale().y * rect->rect().height;
}

Vector2 DragLayer::GetImageScreenPosition() const {
    Image* picture = image.Get();
    return picture ? RectTransformUtility::WorldToScreenPoint(nullptr, picture->transform()->position())
                   : Vector2{};
}

// A second call during the flight is ignored. If the origin is gone, the picture fades where it
// is.
void DragLayer::FlyBackToOrigin() {
    Image* picture = image.Get();
    if (busy || !picture) return;
    busy = true;
    Ref<DragLayer> self(this);
    Vector3 home = originTarget ? originTarget->position() : picture->transform()->position();
    DOMove(picture->transform(), home, kFlyBack);
    // Move and fade last equally long, so the end of the fade also ends the flight.
    DOFade(picture, 0, kFlyBack)->OnComplete([self] {
        DragLayer* layer = self.Get();
        if (!layer) return;
        layer->busy = false;
        layer->SetImageVisible(false);
        // The next drag reuses this image, which the fade has left fully transparent.
        if (Image* p = layer->image.Get()) p->color.a = 1;
        if (PTListItem* item = layer->listItem.Get()) item->SetImageToDragged(false);
    });
}

// The release frame reports the end without moving the picture, so the onDragEnd handler finds it
// where the last held frame put it.
void DragLayer::Update() {
    if (busy || !ImageVisible()) return;
    Pointer pointer = ReadPointer();
    if (pointer.held) {
        SetImagePosition(GetAnchordPosition({pointer.position.x, pointer.position.y, 0}) + offset);
        if (onDragging && listItem) onDragging(listItem->gameObject()->name);
    } else if (pointer.released) {
        if (onDragEnd && listItem) onDragEnd(listItem->gameObject()->name);
    }
}
