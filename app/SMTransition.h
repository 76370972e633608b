#pragma once
// The transition object of a scene change: covers the screen, loads the next scene while covered,
// uncovers it and destroys itself. The fade variants draw the cover; this base runs the sequence.
//
//   covering (Out) -> Hold (survives the scene swap from here on) -> load -> uncovering (In) -> gone
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Task.h"

enum class SMTransitionState { In = 0, Out = 1, Hold = 2 };

class SMTransition : public Component {
public:
    SMTransitionState state = SMTransitionState::Out;
    // Template setting: load the scene asynchronously instead of in one step.
    bool loadAsync = false;
    // Run once when the uncovering phase starts, then cleared (cover-only use switches content here).
    std::function<void()> AfterIn;
    // When false the transition loads nothing.
    bool LoadSceneMode = true;
    // The scene to load; empty loads nothing.
    std::string screenId;

    void Start() override;

    // The whole sequence, one step per frame.
    virtual Task DoTransition();
    // Performs the load and waits for it.
    virtual Task DoLoadLevel();
    // Starts the load; answers the operation to wait for, or null.
    virtual AsyncOperationPtr LoadLevel();
    // Hook at the start of each fade phase.
    virtual void Prepare() {}
    // Draws the fade `elapsedTime` into the phase; answers whether the phase still runs.
    virtual bool Process(float elapsedTime) = 0;

private:
    Task RunPhase();
};

// Binds the settings every transition template may set.
template <class T>
void RegisterTransitionFields(ComponentTypeBuilder<T>& t) {
    t.template Field<bool>("loadAsync", &T::loadAsync);
    t.template Field<bool>("LoadSceneMode", &T::LoadSceneMode);
    t.template Field<std::string>("screenId", &T::screenId);
}
