#include "framework/DelayExecutor.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

GLOBE_REGISTER(DelayExecutor, [](auto&) {});

namespace {

// Polls the real time every frame: the first frame that sees the deadline passed runs the action.
// It always waits one frame, so a zero interval cannot make a repeat spin within one frame.
Task WaitRealTime(float seconds) {
    float until = Time::realtimeSinceStartup() + seconds;
    do {
        co_await NextFrame{};
    } while (Time::realtimeSinceStartup() < until);
}

Task DelayTask(float seconds, DelayExecutor::Action action) {
    co_await Seconds{seconds};
    if (action) action();
}

Task DelayRealTask(float seconds, DelayExecutor::Action action) {
    co_await WaitRealTime(seconds);
    if (action) action();
}

// The owner is alive whenever the task runs: the scheduler ends a task whose owner is gone.
Task RepeatTask(Component* owner, float interval, DelayExecutor::Action action) {
    if (action) action();
    co_await Seconds{interval};
    StartTask(owner, RepeatTask(owner, interval, action));
}

Task RepeatRealTask(Component* owner, float interval, DelayExecutor::Action action) {
    if (action) action();
    co_await WaitRealTime(interval);
    StartTask(owner, RepeatRealTask(owner, interval, action));
}

bool CheckOwner(Component* owner, const char* what) {
    if (owner && owner->IsAlive()) return true;
    Debug::LogError(std::string("[DelayExecutor] ") + what + " without a live owner; nothing scheduled");
    return false;
}

}  // namespace

TaskHandle DelayExecutor::Delay(Component* owner, float delayInSeconds, Action action) {
    if (!CheckOwner(owner, "Delay")) return {};
    return ::StartTask(owner, DelayTask(delayInSeconds, std::move(action)));
}

TaskHandle DelayExecutor::DelayInRealTime(Component* owner, float delayInSeconds, Action action) {
    if (!CheckOwner(owner, "DelayInRealTime")) return {};
    return ::StartTask(owner, DelayRealTask(delayInSeconds, std::move(action)));
}

TaskHandle DelayExecutor::Repeat(Component* owner, float intervalInSeconds, Action action) {
    if (!CheckOwner(owner, "Repeat")) return {};
    return ::StartTask(owner, RepeatTask(owner, intervalInSeconds, std::move(action)));
}

TaskHandle DelayExecutor::RepeatInRealTime(Component* owner, float intervalInSeconds, Action action) {
    if (!CheckOwner(owner, "RepeatInRealTime")) return {};
    return ::StartTask(owner, RepeatRealTask(owner, intervalInSeconds, std::move(action)));
}

DelayExecutor& DelayExecutor::Ensure() {
    if (DelayExecutor* live = Instance()) return *live;
    Debug::LogError("[DelayExecutor] used before any scene created it; creating a persistent one");
    GameObject* go = GameObject::Create("DelayExecutor");
    auto* made = go->AddComponent<DelayExecutor>();
    // While a document is being built Awake waits, so the new component may not be Instance yet;
    // it can still own tasks.
    Object::DontDestroyOnLoad(go);
    return *made;
}
