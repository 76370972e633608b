#pragma once
// The automatic version check of the very first launch: asks the version service once and, when a
// newer version exists that the user has not chosen to ignore, shows a dialog offering it.
// Sits on the start scene, under a canvas whose ButtonController binds the dialog's buttons.
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class Text;

class AndroidVersion : public Component {
    GLOBE_COMPONENT(AndroidVersion)
public:
    // Present once the automatic check has run, whatever its outcome.
    inline static const std::string CHECK_FIRST_KEY = "EARTH_CHECK_FIRST_SING";
    inline static const std::string CHECK_FIRST_VALUE = "SINGIN";
    // The server version the user chose to ignore.
    inline static const std::string IGNORE_VERSION_KEY = "EAETH_CURRENT_IGNOL_VERTION";

    Ref<GameObject> VersionControllerObj;  // the dialog
    Ref<GameObject> btn_hulue_n;           // "ignore this version", unticked
    Ref<GameObject> btn_hulue_p;           // the same box, ticked
    Ref<GameObject> btn_next;              // remind me next time
    Ref<GameObject> btn_update;            // update now
    Ref<Text> txt_currentversion;

    // What the server offered (empty until an answer names a newer version).
    const std::string& serverVersion() const { return m_serverVersion; }
    const std::string& downloadUrl() const { return m_downloadUrl; }
    // Whether the automatic check is still waiting for its answer.
    bool isChecking() const { return !m_check.IsDone(); }

    void Awake() override;
    void Start() override;

private:
    Task Check();
    void OnAnswer(const std::string& body);
    void SetIgnored(bool ignored);

    TaskHandle m_check;
    std::string m_serverVersion;
    std::string m_downloadUrl;
};
