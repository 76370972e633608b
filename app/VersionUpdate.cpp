/*
 * Runs the version check the user asks for and shows its result. CheckVersion starts Check as a
 * task, which waits for the request and then shows the panel, opens the download page, or only
 * logs an answer it cannot read. Start binds the OK button that hides the panel again.
 */
#include "app/VersionUpdate.h"

#include "app/SceneListManager.h"
#include "app/Utility.h"
#include "app/VersionCheck.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/device/DeviceService.h"
#include "platform/net/WebRequest.h"

GLOBE_REGISTER(VersionUpdate, [](auto& t) {
    t.Field("btn_ok", &VersionUpdate::btn_ok);
    t.Field("last_image", &VersionUpdate::last_image);
    t.Field("error_image", &VersionUpdate::error_image);
});

void VersionUpdate::Start() {
    SceneListManager::AddBackKeyPanel(this);
    auto* buttons = GetComponentInParent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[VersionUpdate] no ButtonController above the version panel");
        return;
    }
    Ref<VersionUpdate> self(this);
    buttons->RegisterListenEvent(btn_ok.Get(), [self](GameObject*) {
        if (VersionUpdate* me = self.Get()) me->Hide();
    });
}

void VersionUpdate::CheckVersion() {
    // Stops the earlier check first, so that its late answer cannot open a page or change the
    // panel as well.
    m_check.Stop();
    m_check = StartTask(Check());
}

Task VersionUpdate::Check() {
    auto request = WebRequest::Get(VersionCheck::ManualCheckUrl());
    co_await request->SendWebRequest();
    std::string body, error;
    if (!VersionCheck::ReadAnswer(*request, body, error)) {
        Debuger::Log("[VersionUpdate] version check failed: " + error);
        ShowError();
        co_return;
    }
    // Tested before the "$" format, since this answer has no "$" and would otherwise count as
    // unreadable.
    if (body == VersionCheck::ANSWER_LATEST) {
        ShowLast();
        co_return;
    }
    std::string version, address;
    // Passing true skips empty pieces and refuses an answer without an address, so OpenURL gets a
    // non-empty one.
    if (!VersionCheck::ReadNewerVersion(body, true, version, address)) {
        Debuger::Log("[VersionUpdate] unreadable version answer '" + body + "'");
        co_return;
    }
    DeviceService::OpenURL(address);
}

void VersionUpdate::ShowLast() {
    Show(false);
}
void VersionUpdate::ShowError() {
    Show(true);
}

void VersionUpdate::Show(bool failed) {
    // Exactly one image is chosen before the panel is activated, so it does not appear with the
    // previous result.
    Utility::SetObjectActive(last_image, !failed);
    Utility::SetObjectActive(error_image, failed);
    gameObject()->SetActive(true);
}

void VersionUpdate::Hide() {
    gameObject()->SetActive(false);
}
