#pragma once
// What finds the printed globe in the camera picture: a camera frame in, per target its state
// (TrackableStatus, −1..5) and pose out. The SDK asks its recogniser once a frame while the object
// tracker runs; ScriptedRecogniser answers what a scenario step, a test or a desktop key set.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/tracking/camera/CameraFrame.h"

struct TargetObservation {
    std::string target;
    int state = -1;
    // In the AR camera's space: where the target's centre is and how it is turned.
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
};

class Recogniser {
public:
    virtual ~Recogniser() = default;
    // The targets (names of the active datasets) whose state changed since the last call.
    virtual std::vector<TargetObservation> Recognise(const CameraFrame& frame,
                                                     const std::vector<std::string>& targets) = 0;
};

class ScriptedRecogniser : public Recogniser {
public:
    // Where a found target is placed: 400 units straight ahead of the AR camera, facing it.
    static constexpr float kFoundDistance = 400.0f;
    // That placement: the globe's front, the side a tracked globe shows, towards the camera.
    static TargetObservation InFront(const std::string& target, int state);

    // The next Recognise reports `state` for `target` (the last call per target wins).
    void SetState(const std::string& target, int state);
    std::vector<TargetObservation> Recognise(const CameraFrame& frame,
                                             const std::vector<std::string>& targets) override;

private:
    std::vector<std::pair<std::string, int>> m_pending;
};
