#include "app/AntiAddiction.h"

#include <cmath>
#include <cstdio>

#include "app/GlobalScript.h"
#include "app/Utility.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(AntiAddiction, [](auto& t) {
    t.Field("mins", &AntiAddiction::mins);
    t.Field("seconds", &AntiAddiction::seconds);
    t.Field("continueButton", &AntiAddiction::continueButton);
});

namespace {

std::string TwoDigits(int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

}  // namespace

float AntiAddiction::RestLength() const {
    GlobalScript* global = GlobalScript::Instance();
    return global ? global->fixedTime : 300.0f;
}

void AntiAddiction::Start() {
    if (!GlobalScript::Instance())
        Debuger::LogError("[AntiAddiction] no GlobalScript; resting the default 300 s");
    fixedTime = static_cast<int64_t>(RestLength());
    nowTime = Time::realtimeSinceStartup();
    m_countDown = StartTask(CountDownEverySecond());

    Utility::SetObjectActive(continueButton, false);
    if (auto* buttons = GetComponent<ButtonController>()) {
        // No press animation: it runs on game time, which may be paused behind the rest screen.
        Ref<AntiAddiction> self(this);
        buttons->RegisterListenEvent(
            continueButton.Get(),
            [self](GameObject*) {
                if (AntiAddiction* me = self.Get()) me->Exit();
            },
            true);
    } else {
        Debuger::LogError("[AntiAddiction] no ButtonController beside the rest screen; it cannot be left");
    }
}

void AntiAddiction::Update() {
    if (m_countDown.IsDone()) return;
    GlobalScript* global = GlobalScript::Instance();
    bool open = global ? global->isOpenAntiAddiction : true;
    if (open && Time::realtimeSinceStartup() - nowTime > RestLength()) {
        m_countDown.Stop();
        Utility::SetObjectActive(continueButton, true);
    }
}

void AntiAddiction::OnDestroy() {
    // Gone without the continue button (a scene load replaced it): the rest is not over, so the
    // limit must be free to open it again rather than believe it still open for the rest of the run.
    if (GlobalScript* global = GlobalScript::Instance()) global->isOpenAntiAddiction = false;
}

Task AntiAddiction::CountDownEverySecond() {
    // Each tick is aimed at a whole second after the start, so that waking a frame late does not
    // add up over the five minutes.
    for (int64_t tick = 1;; ++tick) {
        CountDown();
        co_await RealSeconds{nowTime + static_cast<float>(tick) - Time::realtimeSinceStartup()};
    }
}

void AntiAddiction::CountDown() {
    // The ticks land on whole seconds; float rounding must not make one read as the second before.
    auto elapsed = static_cast<int64_t>(std::floor(Time::realtimeSinceStartup() - nowTime + 1e-3f));
    int64_t remaining = fixedTime - elapsed - 1;
    if (remaining < 0) remaining = 0;
    if (Text* m = mins.Get()) m->text = TwoDigits(remaining / 60 % 60);
    if (Text* s = seconds.Get()) s->text = TwoDigits(remaining % 60);
}

void AntiAddiction::Exit() {
    if (GlobalScript* global = GlobalScript::Instance()) {
        global->isOpenAntiAddiction = false;
        // Off for the rest of this run only: the parent's stored switch brings it back next launch.
        global->isAntiAddictionCountdown = false;
    }
    // Only the overlay goes; the scene itself stays loaded.
    if (GameObject* overlay = GameObject::Find(kOverlayName)) Object::Destroy(overlay);
}
