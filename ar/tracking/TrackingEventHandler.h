#pragma once
// On each prepared target of the active dataset: moves the module's content onto the globe when
// the target is found (with the scan effect and the pop-up of its parts), hides it or hands it to
// the virtual globe when it is lost, and tells the module controllers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ar/tracking/TrackerData.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class ARShowAnimation;
class GameObject;
class LoadTex;
class LostTrackingCtrl;
class Material;
class MeshRenderer;
class TrackableBehaviour;
class Transform;

class TrackingEventHandler : public Component {
    GLOBE_COMPONENT(TrackingEventHandler)
public:
    // Settings made by the dataset loader.
    Ref<GameObject> ModeContent;
    std::vector<Ref<GameObject>> decorations;
    std::shared_ptr<const TrackerData> data;
    bool enableLostTracking = true;
    bool lostChangeShader = true;
    Ref<MeshRenderer> poluSurface;

    Ref<TrackableBehaviour> mTrackableBehaviour;
    // Subscribers: true on found, false on lost; the target name on found and on lost.
    std::vector<std::function<void(bool)>> SendTrackableState;
    std::vector<std::function<void(const std::string&)>> OnFound;
    std::vector<std::function<void(const std::string&)>> OnLost;

    Ref<Transform> EarthObject;
    Ref<Transform> Root;
    bool found_already = false;
    std::vector<std::shared_ptr<Material>> materials;
    Ref<LoadTex> scanEffect;
    std::vector<Ref<ARShowAnimation>> aRShowAnimations;
    Vector3 defaultScale;
    const Vector3& DefaultScale() const { return defaultScale; }

    // Run whenever any target is found; cleared when a handler is destroyed.
    static std::vector<std::function<void()>>& TrackingFoundAction();
    // The scene's virtual-globe controller (absent once its object is destroyed).
    static Ref<LostTrackingCtrl>& VirtualGlobe();
    // While set, tracking state changes are ignored (the AR photo mode sets it).
    static bool pause;

    void OnTrackableStateChanged(int previousStatus, int newStatus);
    void SetToLostMode();
    void SetComponentsEnabled(bool enabled);
    void OnTrackingFound();
    void OnTrackingLost();
    void RemoveMaskIfNeeds();
    void LoadMapImage(const std::string& trackableName);
    float GetSacleFoTracker(const std::string& trackerName) const;
    // The name of the target this handler is on ("" before it has one).
    std::string TargetName() const;

    // The first handler of the active scene, or nothing.
    static TrackingEventHandler* FindFirst();

    // The earth-moon module's own steps for its scene "SunMoonSystem": on every found event, in the
    // found path before the scan animation starts, and in SetToLostMode. Empty until that module
    // fills them.
    struct EarthMoonSteps {
        std::function<void(TrackingEventHandler&)> onFound;
        std::function<void(TrackingEventHandler&)> beforeScan;
        std::function<void(TrackingEventHandler&)> onSetToLostMode;
    };
    static EarthMoonSteps& EarthMoonHooks();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void RunEarthMoonStep(const std::function<void(TrackingEventHandler&)>& step,
                                 TrackingEventHandler& h);
    // A change that reaches a handler whose scene is going away.
    bool IsBeingDestroyed() const;
    void RevealContent();

    int m_handlerId = 0;
};
