#pragma once
// Confirmation before a module's bundles are deleted.
#include <functional>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class DeleteModuleUI : public Component {
    GLOBE_COMPONENT(DeleteModuleUI)
public:
    Ref<GameObject> deleteButton;
    Ref<GameObject> cancelButton;
    std::function<void()> OnDelete;
    std::function<void()> OnCancel;

    void Start() override;
    // What the cancel button does (the back key too): OnCancel, then the panel hides.
    void Cancel();
};
