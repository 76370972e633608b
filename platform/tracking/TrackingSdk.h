#pragma once
// The AR tracking SDK the app calls: the tracker manager and its object
// tracker, datasets loaded by name or by the absolute path of their XML, the state manager's
// trackable targets with their scene objects, the started / pause / resume notifications, runtime
// start-up and the main component, the camera device's focus modes, and the automatic attachment
// of the main component to the scene's main camera.
//
//   ObjectTracker& tracker = TrackerManager::Instance().GetObjectTracker();
//   DataSet* set = tracker.CreateDataSet();
//   if (set->Load("Globe32")) { tracker.Stop(); tracker.ActivateDataSet(set); tracker.Start(); }
//   for (TrackableBehaviour* t : TrackerManager::Instance().GetStateManager().GetTrackableBehaviours()) ...
//
// Everything runs on the main thread. While the runtime has started and the object tracker runs,
// the SDK asks its Recogniser once a frame (in the engine's Input phase, before Update) and tells
// each target's handlers of its state changes, in the order the recogniser reported them. A target
// whose scene object is destroyed, or whose scene is no longer loaded, takes no change.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/tracking/Recogniser.h"
#include "platform/tracking/TrackingDataset.h"

// Target states as the SDK reports them.
enum class TrackableStatus {
    NotFound = -1,
    Unknown = 0,
    Undefined = 1,
    Detected = 2,
    Tracked = 3,
    ExtendedTracked = 4,
    Degraded = 5,
};
// Detected, tracked and extended tracked count as found.
bool IsFoundStatus(int status);
bool IsTrackableStatus(int status);

class DataSet;

// The SDK's component on a target's scene object.
class TrackableBehaviour : public Component {
    GLOBE_COMPONENT(TrackableBehaviour)
public:
    using Handler = std::function<void(int previousStatus, int newStatus)>;

    const std::string& TrackableName() const { return m_name; }
    int CurrentStatus() const { return m_status; }
    // Every target of our datasets is an object target; it accepts a physical width.
    bool IsObjectTarget() const { return true; }
    float width() const { return m_size[0]; }
    // Scales the target's size so that its width is `value`; false (nothing changes) unless the
    // value is a positive finite number.
    bool SetWidth(float value);
    const std::array<float, 3>& size() const { return m_size; }

    int RegisterTrackableEventHandler(Handler handler);
    void UnregisterTrackableEventHandler(int id);
    size_t HandlerCount() const;

    // For the SDK: the state change, the handlers called in registration order.
    void ChangeStatus(int newStatus);
    void Setup(const TrackingTarget& target, DataSet* owner);
    DataSet* owner() const { return m_owner; }

private:
    std::string m_name;
    std::array<float, 3> m_size{142.5f, 142.5f, 142.5f};
    int m_status = static_cast<int>(TrackableStatus::NotFound);
    std::vector<std::pair<int, Handler>> m_handlers;
    int m_nextHandler = 1;
    DataSet* m_owner = nullptr;
};

// A dataset of the object tracker: empty when created, then loaded once.
class DataSet {
public:
    // "Globe32" loads <resources>/TrackingData/Globe32.xml; an absolute path loads that XML. The
    // feature file is the one the XML names, beside it. False, with the reason logged as a warning,
    // when the files are missing or damaged or the set was loaded already.
    bool Load(const std::string& nameOrXmlPath);
    bool loaded() const { return m_loaded; }
    const TrackingDataset& dataset() const { return m_dataset; }
    bool active() const { return m_active; }

private:
    friend class ObjectTracker;
    TrackingDataset m_dataset;
    bool m_loaded = false;
    bool m_active = false;
};

class ObjectTracker {
public:
    DataSet* CreateDataSet();
    // Deactivates it first; false for a set this tracker did not make.
    bool DestroyDataSet(DataSet* set);
    // Creates a scene object with a TrackableBehaviour, named as the target, per target of the
    // set in the active scene. False when the set is not loaded, already active, or the tracker runs.
    bool ActivateDataSet(DataSet* set);
    // Destroys its targets' scene objects.
    bool DeactivateDataSet(DataSet* set);
    std::vector<DataSet*> GetActiveDataSets() const;
    bool Start();
    void Stop();
    bool IsActive() const { return m_running; }

private:
    bool Owns(const DataSet* set) const;
    std::vector<std::unique_ptr<DataSet>> m_sets;
    bool m_running = false;
};

class StateManager {
public:
    // The targets of the active datasets whose scene objects still exist, in dataset and file order.
    std::vector<TrackableBehaviour*> GetTrackableBehaviours() const;
    TrackableBehaviour* Find(const std::string& targetName) const;
    // Destroys the target's behaviour (and its scene object when `destroyGameObject`).
    void DestroyTrackableBehavioursForTrackable(TrackableBehaviour* behaviour, bool destroyGameObject);

private:
    friend class ObjectTracker;
    friend class TrackerManager;
    std::vector<Ref<TrackableBehaviour>> m_behaviours;
};

enum class FocusMode { Normal, TriggerAuto, ContinuousAuto, Infinity, Macro };

class CameraDevice {
public:
    // True when the device accepted the mode (the modes it supports are settable, for tests and
    // cameras without auto-focus); by default it accepts every mode.
    bool SetFocusMode(FocusMode mode);
    FocusMode focusMode() const { return m_mode; }
    void SetSupportedFocusModes(std::vector<FocusMode> modes) { m_supported = std::move(modes); }

private:
    FocusMode m_mode = FocusMode::Normal;
    std::vector<FocusMode> m_supported{FocusMode::Normal, FocusMode::TriggerAuto, FocusMode::ContinuousAuto,
                                       FocusMode::Infinity, FocusMode::Macro};
};

// The SDK's main component (on the AR camera). While one is enabled and the runtime is
// initialised, the SDK counts as started. With `delayedInitialization` false it initialises the
// runtime itself on its first frame.
class TrackingBehaviour : public Component {
    GLOBE_COMPONENT(TrackingBehaviour)
public:
    bool delayedInitialization = true;
    static TrackingBehaviour* Instance();
    void Awake() override;
    void Start() override;
};

// The whole SDK, one per engine.
class TrackerManager {
public:
    static TrackerManager& Instance();

    ObjectTracker& GetObjectTracker() { return m_tracker; }
    StateManager& GetStateManager() { return m_state; }
    CameraDevice& GetCameraDevice() { return m_camera; }

    // Runtime start-up.
    void InitRuntime();
    bool runtimeInitialized() const { return m_initialized; }
    bool started() const { return m_started; }

    // Run on the main thread each time the SDK starts (the runtime initialised and a main
    // component enabled); one registered while the SDK has started runs on the next frame.
    int RegisterStartedCallback(std::function<void()> fn);
    void UnregisterStartedCallback(int id);
    // Run with true when the app is paused, false when it resumes.
    int RegisterOnPauseCallback(std::function<void(bool paused)> fn);
    void UnregisterOnPauseCallback(int id);
    // The app's pause and resume: while paused no frame is recognised.
    void SetPaused(bool paused);
    bool paused() const { return m_paused; }

    // The handler that attaches the main component to the main camera on every scene load; "" once
    // removed, else the reason it could not be.
    std::string RemoveAutoAttachHandler();
    bool autoAttach() const { return m_autoAttach; }

    // The recogniser (by default a ScriptedRecogniser) and the frame it is given.
    void SetRecogniser(std::unique_ptr<Recogniser> recogniser);
    Recogniser& recogniser() { return *m_recogniser; }
    ScriptedRecogniser* scripted() { return dynamic_cast<ScriptedRecogniser*>(m_recogniser.get()); }
    void SubmitFrame(CameraFrame frame) { m_frame = std::move(frame); }
    // Through the scripted recogniser: the first target of the first active dataset found (tracked)
    // or lost (not found) on the next frame. False when there is no such target or recogniser.
    bool ScriptFirstTarget(bool found);
    // The camera whose space observations are in: the AR camera, else the main camera, or null.
    static Transform* ObservingCamera();
    // Puts a target where an observation says, in the space of that camera (world space without).
    static void PlaceTarget(Transform* target, const TargetObservation& o);

    // One frame of the SDK: start-up and recognition. The engine's Input phase calls it.
    void Step();

    TrackerManager();
    ~TrackerManager();

private:
    struct Callback {
        int id;
        std::function<void()> fn;
        bool due;
    };
    ObjectTracker m_tracker;
    StateManager m_state;
    CameraDevice m_camera;
    std::unique_ptr<Recogniser> m_recogniser;
    CameraFrame m_frame;
    bool m_initialized = false;
    bool m_started = false;
    bool m_paused = false;
    bool m_autoAttach = true;
    std::vector<Callback> m_started_callbacks;
    std::vector<std::pair<int, std::function<void(bool)>>> m_pauseCallbacks;
    int m_nextId = 1;
};
