#pragma once
#include "platform/core/Vector.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger as seen in this frame. Positions are in pixels with the origin at the bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    float deltaTime = 0;    // the frame time (unscaled)
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 0;
};
