/*
 * Drives a scene change as one coroutine begun by Start. DoTransition runs RunPhase twice, around
 * the load, and sets `state` before each run because Prepare and Process take no phase argument.
 * Subclasses supply the drawing through those two hooks.
 */
#include "app/SMTransition.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

void SMTransition::Start() {
    StartTask(DoTransition());
}

Task SMTransition::RunPhase() {
    Prepare();
    float t = 0;
    while (Process(t)) {
        co_await NextFrame{};
        t += Time::deltaTime();
    }
    // Keeps the last drawn step up for one frame before the sequence moves on.
    co_await NextFrame{};
}

Task SMTransition::DoTransition() {
    state = SMTransitionState::Out;
    co_await RunPhase();

    state = SMTransitionState::Hold;
    Object::DontDestroyOnLoad(gameObject());
    co_await NextFrame{};

    co_await DoLoadLevel();
    co_await NextFrame{};

    state = SMTransitionState::In;
    if (AfterIn) {
        // Cleared before the call, so a callback that starts another transition keeps its own.
        auto callback = std::move(AfterIn);
        AfterIn = nullptr;
        callback();
    }
    co_await RunPhase();

    Object::Destroy(gameObject());
}

Task SMTransition::DoLoadLevel() {
    AsyncOperationPtr operation = LoadLevel();
    // Null also covers a one-step load already issued, so a frame passes instead.
    if (operation)
        co_await operation;
    else
        co_await NextFrame{};
}

AsyncOperationPtr SMTransition::LoadLevel() {
    if (!LoadSceneMode || screenId.empty()) return nullptr;
    if (!loadAsync) {
        SceneManager::LoadScene(screenId, ::LoadSceneMode::Single);
        return nullptr;
    }
    return SceneManager::LoadSceneAsync(screenId, ::LoadSceneMode::Single);
}
