#include "framework/ButtonLongPress.h"

GLOBE_REGISTER(ButtonLongPress, [](auto& t) { t.Field("holdTime", &ButtonLongPress::holdTime); });

namespace {
Task AfterHold(float seconds, std::function<void()> action) {
    co_await Seconds{seconds};
    action();
}
}  // namespace

void ButtonLongPress::OnPointerDown(PointerEventData&) {
    // One pending long press at a time; a new press starts the wait again.
    CancelLongPress();
    m_pending = StartTask(AfterHold(holdTime, [this] { LongPress(); }));
}

void ButtonLongPress::OnPointerUp(PointerEventData&) {
    CancelLongPress();
}

void ButtonLongPress::OnPointerExit(PointerEventData&) {
    CancelLongPress();
}

void ButtonLongPress::LongPress() {
    onLongPress.Invoke();
}

void ButtonLongPress::CancelLongPress() {
    m_pending.Stop();
    m_pending = TaskHandle();
}
