#pragma once
// The timer service: waits and repeats as frame-stepped tasks on an owner component, so they end
// with the owner. The instance forms use the executor itself as owner, which outlives every scene.
#include <functional>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"

class DelayExecutor : public Singleton<DelayExecutor> {
    GLOBE_COMPONENT(DelayExecutor)
public:
    using Action = std::function<void()>;

    // Runs `action` after `delayInSeconds` of scaled game time.
    static TaskHandle Delay(Component* owner, float delayInSeconds, Action action);
    // Runs `action` once the real time since start has moved on by `delayInSeconds`.
    static TaskHandle DelayInRealTime(Component* owner, float delayInSeconds, Action action);
    // Runs `action` at once and then every `intervalInSeconds` until the owner goes away or its
    // tasks are stopped. Each cycle is a new task, so the handle covers the first cycle only.
    static TaskHandle Repeat(Component* owner, float intervalInSeconds, Action action);
    static TaskHandle RepeatInRealTime(Component* owner, float intervalInSeconds, Action action);

    TaskHandle Delay(float delayInSeconds, Action action) {
        return Delay(this, delayInSeconds, std::move(action));
    }
    TaskHandle DelayInRealTime(float delayInSeconds, Action action) {
        return DelayInRealTime(this, delayInSeconds, std::move(action));
    }
    TaskHandle RepeatInRealTime(float intervalInSeconds, Action action) {
        return RepeatInRealTime(this, intervalInSeconds, std::move(action));
    }

    // The live instance. The scene is meant to create it before first use; when it has not, this
    // logs an error and creates one on a persistent object, so the callers' callbacks still run.
    static DelayExecutor& Ensure();
};
