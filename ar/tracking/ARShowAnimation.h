#pragma once
// A part of the module's content that pops up when the content is revealed on the found globe.
#include "platform/core/ComponentRegistry.h"

class ARShowAnimation : public Component {
    GLOBE_COMPONENT(ARShowAnimation)
public:
    float endValue = 0.012f;
    float duration = 0.282f;

    // From nothing to `endValue` on all axes, after a random delay of up to half a second so the
    // parts do not all pop at once.
    void Show();
    // The delay of the last Show().
    float lastDelay() const { return m_lastDelay; }

private:
    float m_lastDelay = 0;
};
