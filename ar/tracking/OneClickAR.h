#pragma once
// The button on the scan mask that goes on without the printed globe: the content moves to the
// virtual globe at once. When the globe data could not be loaded it leads back to the start screen.
#include "platform/core/ComponentRegistry.h"

class OneClickAR : public Component {
    GLOBE_COMPONENT(OneClickAR)
public:
    // The way on without the globe, shared with the countdown's dialog: the first tracking event
    // handler of the scene takes the lost-tracking mode; with none because the dataset did not load,
    // back to "Start"; with none otherwise, nothing.
    static void GoWithoutGlobe();

    void Start() override;
    void OnDestroy() override;

private:
    int m_listener = 0;
};
