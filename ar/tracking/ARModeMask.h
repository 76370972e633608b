#pragma once
// The scan mask over the camera picture until the globe is found: dark bars outside the central
// 2048 x 1536 area, the hint, a countdown that offers the virtual globe when it runs out, and the
// one-click button to go without the globe. When the globe data cannot be loaded it says so and
// the button leads back to the start screen instead.
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class RectTransform;
class Text;

class ARModeMask : public Component {
    GLOBE_COMPONENT(ARModeMask)
public:
    static constexpr float kCountdownPeriod = 1.0f;
    static constexpr const char* kLoadFailedHint =
        "地球仪识别数据已损坏，请返回重新下载\nThe globe data is damaged: go back and download it again";

    Ref<RectTransform> left;
    Ref<RectTransform> right;
    Ref<Text> timer;
    int time = 15;
    Ref<Text> hint;

    // One step of the countdown, run once a second.
    void TimerInvokeAction();
    // The dataset did not load: no countdown, the hint says why, the button leads back.
    void ShowLoadFailed();
    bool loadFailed() const { return m_loadFailed; }

    void Start() override;

private:
    Task FirstFrame();
    Task Countdown();
    void ApplyLoadFailedToButton();

    bool m_loadFailed = false;
};
