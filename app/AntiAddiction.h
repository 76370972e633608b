#pragma once
// The enforced rest of the play-time limit, in the scene "AntiAddiction" loaded on top of the
// current screen. Counts down GlobalScript's fixedTime in real time, so a slowed or paused game
// clock does not shorten or stretch the rest; only then does the continue button appear.
// Continuing switches the limit off and removes the overlay ("CountDownCanvas").
#include <cstdint>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class Text;

class AntiAddiction : public Component {
    GLOBE_COMPONENT(AntiAddiction)
public:
    inline static const char* kOverlayName = "CountDownCanvas";

    Ref<Text> mins;
    Ref<Text> seconds;
    Ref<GameObject> continueButton;
    int64_t fixedTime = 0;  // whole seconds of rest, taken from GlobalScript on the first frame
    float nowTime = 0;      // real time since start at which the rest began

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the time left, as "mm" and "ss".
    void CountDown();
    // The continue button: the limit is off until switched on again in the settings.
    void Exit();

private:
    Task CountDownEverySecond();
    float RestLength() const;

    TaskHandle m_countDown;
};
