#pragma once
// The version check the user starts from the settings, and its result panel. When a newer version
// exists its download page opens in the browser at once; otherwise the panel (this object) shows
// either "you have the newest version" (`last_image`) or "the check failed" (`error_image`).
// The panel's OK button is bound through the ButtonController above it.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class VersionUpdate : public Component {
    GLOBE_COMPONENT(VersionUpdate)
public:
    Ref<GameObject> btn_ok;
    Ref<GameObject> last_image;
    Ref<GameObject> error_image;

    // Asks the version service; the panel may be hidden meanwhile. A check still running is
    // replaced.
    void CheckVersion();
    bool isChecking() const { return !m_check.IsDone(); }

    void ShowLast();
    void ShowError();
    void Hide();

    void Start() override;

private:
    Task Check();
    void Show(bool failed);

    TaskHandle m_check;
};
