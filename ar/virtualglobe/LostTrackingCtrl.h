#pragma once
// The virtual globe: while the printed globe is out of view the AR camera is moved in front of the
// module's content, the globe surface takes an ordinary opaque look, and one finger turns the view
// while two fingers zoom. When the globe is found again the surface goes back to a depth mask and
// the tracker drives the camera.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class GameObject;
class MeshRenderer;
class Transform;

class LostTrackingCtrl : public Component {
    GLOBE_COMPONENT(LostTrackingCtrl)
public:
    // What the surface switches between: the engine's plain opaque diffuse shader and depth only.
    static constexpr const char* kDiffuseShader = "Legacy Shaders/Diffuse";
    static constexpr const char* kDepthMaskShader = "DepthMask";
    static constexpr float kMoveDuration = 0.3f;

    Ref<GameObject> FollowCamera;
    float followLength = 600;
    float lenMin = 40;
    float lenMax = 300;
    float scrollFactor = 150;
    float sensitivity = 10;
    float dragFactor = 4.5f;
    float lastTouchDistance = 0;
    float lastScrollWheel = 0;
    float mX = 0;
    float mY = 0;
    Vector3 cameraLen;
    Vector3 TargetPosition;
    Quaternion TargetRoation;
    bool trackingStatus = false;
    bool m_LostChangeShader = true;
    Ref<Transform> EarthTransform;
    Ref<MeshRenderer> EarthRenderer;
    Ref<GameObject> earthObject;
    std::vector<Color> earthMaterialStartColor;
    std::vector<Color> earthMaterialEndColor;
    std::function<void(Vector3)> OnUpdate;

    void NoTracking(const std::string& trackerName, float scale);
    void DoTracking();
    void FitEarthSize(const std::string& trackerName, float scale);
    void UpdateCameraView();
    bool IsMatchScene(const std::string& sceneName) const;
    // Whether the camera move into the virtual globe is still running.
    bool IsMoving() const { return !m_move.IsDone(); }

    void Start() override;
    void Update() override;

private:
    // Start's lookups, also run by the first call that needs them when it comes before Start.
    void Init();
    Transform* CameraTransform() const;
    Task MoveCamera();
    Task UpdateCameraViewAfterFrames();
    void Rotate();
    void PlaceCamera();

    bool m_initialised = false;
    // A new move replaces one still running.
    TaskHandle m_move;
};
