/*
 * Turns one answer from the version service into a dialog and remembers what the user decided
 * about it. Awake starts Check as a task, Check passes a usable body to OnAnswer, and OnAnswer
 * fills m_serverVersion and m_downloadUrl before it shows the dialog. The handlers bound in Start
 * read those two strings when a button is pressed, not when it is bound. The ignored version lives
 * in PlayerPrefs, where SetIgnored writes it and OnAnswer compares against it.
 */
#include "app/AndroidVersion.h"

#include "app/Utility.h"
#include "app/VersionCheck.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/device/DeviceService.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(AndroidVersion, [](auto& t) {
    t.Field("VersionControllerObj", &AndroidVersion::VersionControllerObj);
    t.Field("btn_hulue_n", &AndroidVersion::btn_hulue_n);
    t.Field("btn_hulue_p", &AndroidVersion::btn_hulue_p);
    t.Field("btn_next", &AndroidVersion::btn_next);
    t.Field("btn_update", &AndroidVersion::btn_update);
    t.Field("txt_currentversion", &AndroidVersion::txt_currentversion);
});

void AndroidVersion::Awake() {
    if (PlayerPrefs::HasKey(CHECK_FIRST_KEY)) return;
    // Written before asking, so a failed first check is not repeated on the next launch.
    PlayerPrefs::SetString(CHECK_FIRST_KEY, CHECK_FIRST_VALUE);
    m_check = StartTask(Check());
}

void AndroidVersion::Start() {
    auto* buttons = GetComponentInParent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[AndroidVersion] no ButtonController above the version dialog");
        return;
    }
    // The press animation runs over frames; the handlers check that the dialog is still there.
    Ref<AndroidVersion> self(this);
    // The actions capture nothing, so they convert to plain function pointers and reach the
    // component only through the reference passed in after the Ref was tested.
    auto bind = [&](const Ref<GameObject>& button, void (*action)(AndroidVersion&)) {
        buttons->RegisterListenEvent(button.Get(), [self, action](GameObject*) {
            if (AndroidVersion* me = self.Get()) action(*me);
        });
    };
    bind(btn_hulue_n, [](AndroidVersion& me) { me.SetIgnored(true); });
    bind(btn_hulue_p, [](AndroidVersion& me) { me.SetIgnored(false); });
    bind(btn_next, [](AndroidVersion& me) { Utility::SetObjectActive(me.VersionControllerObj, false); });
    // The dialog stays open: the user may come back to it from the browser.
    bind(btn_update, [](AndroidVersion& me) { DeviceService::OpenURL(me.m_downloadUrl); });
}

Task AndroidVersion::Check() {
    auto request = WebRequest::Get(VersionCheck::AutoCheckUrl());
    co_await request->SendWebRequest();
    std::string body, error;
    if (!VersionCheck::ReadAnswer(*request, body, error)) {
        Debuger::Log("[AndroidVersion] version check failed: " + error);
        co_return;
    }
    OnAnswer(body);
}

void AndroidVersion::OnAnswer(const std::string& body) {
    // Handled ahead of parsing, so that being up to date ends silently instead of in the log.
    if (body == VersionCheck::ANSWER_LATEST) return;
    std::string version, address;
    if (!VersionCheck::ReadNewerVersion(body, false, version, address)) {
        Debuger::Log("[AndroidVersion] unreadable version answer '" + body + "'");
        return;
    }
    // The comparison is plain equality: ignoring 2.0.0 silences 2.0.0 only, and 2.1.0 is still
    // offered. Returning here leaves both members empty.
    if (PlayerPrefs::HasKey(IGNORE_VERSION_KEY) && PlayerPrefs::GetString(IGNORE_VERSION_KEY) == version)
        return;
    m_serverVersion = version;
    m_downloadUrl = address;
    if (Text* text = txt_currentversion.Get()) text->text = "最新版本:" + m_serverVersion;
    // A version that gets this far is not the ignored one, so the box starts unticked even if an
    // older version is still stored.
    Utility::SetObjectActive(btn_hulue_p.Get(), false);
    Utility::SetObjectActive(btn_hulue_n.Get(), true);
    Utility::SetObjectActive(VersionControllerObj.Get(), true);
}

void AndroidVersion::SetIgnored(bool ignored) {
    Utility::SetObjectActive(btn_hulue_p.Get(), ignored);
    Utility::SetObjectActive(btn_hulue_n.Get(), !ignored);
    if (ignored)
        PlayerPrefs::SetString(IGNORE_VERSION_KEY, m_serverVersion);
    else
        PlayerPrefs::DeleteKey(IGNORE_VERSION_KEY);
}
