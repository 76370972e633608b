/*
 * Wires the dialog's two buttons through the ButtonController on its own object: both close the
 * dialog, and Ok then goes on without the printed globe.
 */
#include "ar/tracking/ARModeEntry.h"

#include "ar/tracking/OneClickAR.h"
#include "framework/ButtonController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

GLOBE_REGISTER(ARModeEntry, [](auto& t) {
    t.Field("Ok", &ARModeEntry::Ok);
    t.Field("cancel", &ARModeEntry::cancel);
});

void ARModeEntry::Start() {
    auto* buttons = GetComponent<ButtonController>();
    if (!buttons) return;
    // The callbacks hold a Ref to the dialog, not this, so a click after it is gone skips the
    // destroy.
    Ref<GameObject> dialog(gameObject());
    if (Ok)
        buttons->RegisterListenEvent(Ok->gameObject(), [dialog](GameObject*) {
            if (dialog) Object::Destroy(dialog.Get());
            OneClickAR::GoWithoutGlobe();
        });
    if (cancel)
        buttons->RegisterListenEvent(cancel->gameObject(), [dialog](GameObject*) {
            if (dialog) Object::Destroy(dialog.Get());
        });
}
