/*
 * Runs the tracking runtime of an engine: it turns datasets into scene objects and passes
 * recognition results on to them. Activating a loaded dataset creates a game object with a
 * TrackableBehaviour for each target and lists it in the StateManager. A hook in the input phase
 * then calls Step, which asks the recogniser for changes, places found targets before the
 * observing camera and notifies their handlers. Datasets must be loaded and activated before the
 * object tracker starts, and Step does its work once InitRuntime was called and an enabled
 * TrackingBehaviour exists.
 */
#include "platform/tracking/TrackingSdk.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/tracking/DatasetReader.h"

namespace fs = std::filesystem;

GLOBE_REGISTER(TrackableBehaviour, nullptr);
GLOBE_REGISTER(TrackingBehaviour, [](ComponentTypeBuilder<TrackingBehaviour>& b) {
    b.Field("delayedInitialization", &TrackingBehaviour::delayedInitialization);
});

namespace {

// Lets one walk serve both kinds of list: Callback structs carry an `id`, while the pair lists
// keep the id in `first`. The choice is made at compile time.
int IdOf(const auto& entry) {
    if constexpr (requires { entry.id; })
        return entry.id;
    else
        return entry.first;
}

// Calls `call` with each entry of `list` registered when the walk begins, skipping those a call
// removed; `call` copies what it runs before running it (a call may add entries) and answers false
// to stop the walk.
template <class List, class Call>
void CallStillRegistered(List& list, Call call) {
    // The ids are noted up front and each is looked up again just before its call, because a call
    // may change the list and invalidate iterators. If entry 1 of 1, 2, 3 removes 2, the lookup of
    // 2 fails and 3 still runs; an entry added meanwhile waits for the next walk.
    std::vector<int> ids;
    for (const auto& entry : list) ids.push_back(IdOf(entry));
    for (int id : ids) {
        auto it =
            std::find_if(list.begin(), list.end(), [id](const auto& entry) { return IdOf(entry) == id; });
        if (it != list.end() && !call(*it)) return;
    }
}

}  // namespace

// These three states count as found; any other number counts as lost, even one outside the valid
// range.
bool IsFoundStatus(int status) {
    return status == static_cast<int>(TrackableStatus::Detected) ||
           status == static_cast<int>(TrackableStatus::Tracked) ||
           status == static_cast<int>(TrackableStatus::ExtendedTracked);
}

bool IsTrackableStatus(int status) {
    return status >= -1 && status <= 5;
}

// ---- TrackableBehaviour

bool TrackableBehaviour::SetWidth(float value) {
    if (!std::isfinite(value) || value <= 0) return false;
    float factor = value / m_size[0];
    for (float& s : m_size) s *= factor;
    // Multiplying by the rounded factor may miss the requested width slightly, so it is stored
    // directly.
    m_size[0] = value;
    return true;
}

int TrackableBehaviour::RegisterTrackableEventHandler(Handler handler) {
    // Ids count upwards and are not reused after a removal, so a stale id does not remove a newer
    // handler.
    int id = m_nextHandler++;
    m_handlers.emplace_back(id, std::move(handler));
    return id;
}

void TrackableBehaviour::UnregisterTrackableEventHandler(int id) {
    std::erase_if(m_handlers, [id](const auto& h) { return h.first == id; });
}

size_t TrackableBehaviour::HandlerCount() const {
    return m_handlers.size();
}

void TrackableBehaviour::ChangeStatus(int newStatus) {
    int previous = m_status;
    // The status is stored before the handlers run, so one that reads CurrentStatus sees the new
    // value. There is no test for an unchanged status here; Step makes it before calling.
    m_status = newStatus;
    Ref<TrackableBehaviour> self(this);
    // A handler may unregister others, or destroy this target.
    CallStillRegistered(m_handlers, [&](const auto& entry) {
        if (!self) return false;
        // The copy keeps the function alive while it runs, even if it unregisters itself.
        Handler fn = entry.second;
        fn(previous, newStatus);
        return true;
    });
}

void TrackableBehaviour::Setup(const TrackingTarget& target, DataSet* owner) {
    m_name = target.name;
    m_size = target.size;
    // The owner is what DeactivateDataSet uses to tell this dataset's targets from those of
    // others.
    m_owner = owner;
}

// ---- DataSet

bool DataSet::Load(const std::string& nameOrXmlPath) {
    auto refuse = [&](const std::string& why) {
        Debug::LogWarning("Tracking: the dataset \"" + nameOrXmlPath + "\" is not loaded: " + why);
        return false;
    };
    if (m_loaded) return refuse("this dataset holds one already");
    std::string xmlPath;
    // An absolute path is taken as given. A bare name such as "Globe32" becomes
    // TrackingData/Globe32.xml under the streaming assets folder.
    if (fs::path(nameOrXmlPath).is_absolute()) {
        xmlPath = nameOrXmlPath;
    } else if (TrackingDataset::IsTargetName(nameOrXmlPath) &&
               nameOrXmlPath.find("..") == std::string::npos) {
        xmlPath = (fs::path(Application::streamingAssetsPath()) / "TrackingData" / (nameOrXmlPath + ".xml"))
                      .string();
    } else {
        return refuse("neither a dataset name nor an absolute path");
    }
    // Reading into a local leaves this dataset empty and unloaded after a failure, so Load can be
    // tried again.
    TrackingDataset read;
    std::string error;
    if (!DatasetReader::Read(xmlPath, read, error)) return refuse(error);
    m_dataset = std::move(read);
    m_loaded = true;
    return true;
}

// ---- ObjectTracker

bool ObjectTracker::Owns(const DataSet* set) const {
    // Compares addresses without reading through `set`, so null or a pointer to a dataset already
    // destroyed just gives false.
    return std::any_of(m_sets.begin(), m_sets.end(), [set](const auto& s) { return s.get() == set; });
}

DataSet* ObjectTracker::CreateDataSet() {
    // The tracker owns the dataset, and the returned pointer holds until DestroyDataSet. The
    // unique_ptr keeps its address fixed when the vector grows.
    m_sets.push_back(std::make_unique<DataSet>());
    return m_sets.back().get();
}

bool ObjectTracker::DestroyDataSet(DataSet* set) {
    if (!Owns(set)) return false;
    // Deactivation must come first, as the target behaviours hold a plain pointer to this dataset.
    if (set->m_active) DeactivateDataSet(set);
    std::erase_if(m_sets, [set](const auto& s) { return s.get() == set; });
    return true;
}

bool ObjectTracker::ActivateDataSet(DataSet* set) {
    if (!Owns(set)) return false;
    if (!set->m_loaded) {
        Debug::LogWarning("Tracking: a dataset that is not loaded cannot be activated");
        return false;
    }
    if (set->m_active) return false;
    // Activation is refused while the tracker runs, so the order is activate, then Start.
    // Deactivation has no such rule.
    if (m_running) {
        Debug::LogWarning("Tracking: stop the object tracker before activating a dataset");
        return false;
    }
    StateManager& state = TrackerManager::Instance().GetStateManager();
    for (const TrackingTarget& target : set->m_dataset.targets) {
        GameObject* go = GameObject::Create(target.name);
        auto* behaviour = go->AddComponent<TrackableBehaviour>();
        behaviour->Setup(target, set);
        state.m_behaviours.emplace_back(behaviour);
    }
    set->m_active = true;
    return true;
}

// Unlike the calls that test Owns first, this one reads through `set`, so a non-null pointer must
// still be alive.
bool ObjectTracker::DeactivateDataSet(DataSet* set) {
    if (!set || !set->m_active) return false;
    StateManager& state = TrackerManager::Instance().GetStateManager();
    std::erase_if(state.m_behaviours, [set](const Ref<TrackableBehaviour>& b) {
        // Entries whose behaviour is already gone are dropped too, before owner() would be called
        // on them.
        if (!b) return true;
        if (b->owner() != set) return false;
        Object::Destroy(b->gameObject());
        return true;
    });
    set->m_active = false;
    return true;
}

std::vector<DataSet*> ObjectTracker::GetActiveDataSets() const {
    std::vector<DataSet*> out;
    for (const auto& s : m_sets)
        if (s->m_active) out.push_back(s.get());
    return out;
}

bool ObjectTracker::Start() {
    m_running = true;
    return true;
}

void ObjectTracker::Stop() {
    m_running = false;
}

// ---- StateManager

std::vector<TrackableBehaviour*> StateManager::GetTrackableBehaviours() const {
    std::vector<TrackableBehaviour*> out;
    // Objects waiting to be destroyed are left out though still listed, so they get no more
    // updates. The order is that of activation, which ScriptFirstTarget relies on.
    for (const auto& b : m_behaviours)
        if (b && !b->IsPendingDestroy() && !b->gameObject()->IsPendingDestroy()) out.push_back(b.Get());
    return out;
}

TrackableBehaviour* StateManager::Find(const std::string& targetName) const {
    // If two active datasets share a target name, the one activated first is found.
    for (TrackableBehaviour* b : GetTrackableBehaviours())
        if (b->TrackableName() == targetName) return b;
    return nullptr;
}

void StateManager::DestroyTrackableBehavioursForTrackable(TrackableBehaviour* behaviour,
                                                          bool destroyGameObject) {
    if (!behaviour) return;
    // The entry leaves the list before the destruction, so lookups stop finding the target at
    // once. The flag then chooses between the whole game object and just its component.
    std::erase_if(m_behaviours,
                  [behaviour](const Ref<TrackableBehaviour>& b) { return !b || b == behaviour; });
    if (destroyGameObject)
        Object::Destroy(behaviour->gameObject());
    else
        Object::Destroy(behaviour);
}

// ---- CameraDevice

bool CameraDevice::SetFocusMode(FocusMode mode) {
    // An unsupported mode is refused and the current one stays in force.
    if (std::find(m_supported.begin(), m_supported.end(), mode) == m_supported.end()) return false;
    m_mode = mode;
    return true;
}

// ---- TrackingBehaviour

TrackingBehaviour* TrackingBehaviour::Instance() {
    return Engine::Current().Slots().Get<TrackingBehaviour>();
}

void TrackingBehaviour::Awake() {
    auto& slots = Engine::Current().Slots();
    // The first component to wake takes the slot, and a later one does not replace it.
    if (!slots.Get<TrackingBehaviour>()) slots.Set<TrackingBehaviour>(this);
}

void TrackingBehaviour::Start() {
    // With delayedInitialization set, the app must call InitRuntime itself before Step does
    // anything.
    if (!delayedInitialization) TrackerManager::Instance().InitRuntime();
}

// ---- TrackerManager

namespace {

struct TrackingService : EngineService {
    TrackerManager manager;
};

}  // namespace

TrackerManager& TrackerManager::Instance() {
    Engine& engine = Engine::Current();
    // Must be read before Service creates the entry; otherwise the hooks would be missed or added
    // again on each call.
    bool fresh = engine.FindService<TrackingService>() == nullptr;
    TrackingService& service = engine.Service<TrackingService>();
    if (fresh) {
        TrackerManager* manager = &service.manager;
        engine.AddFrameHook(FramePhase::Input, [manager] { manager->Step(); });
        // The automatic attachment: on every scene load, while the runtime is in use, the main
        // component goes onto the main camera unless one exists.
        engine.Scenes().sceneLoaded.push_back([manager](Scene&, LoadSceneMode) {
            if (!manager->m_autoAttach || !manager->m_initialized || TrackingBehaviour::Instance()) return;
            if (Camera* camera = Camera::main()) camera->gameObject()->AddComponent<TrackingBehaviour>();
        });
    }
    return service.manager;
}

TrackerManager::TrackerManager() : m_recogniser(std::make_unique<ScriptedRecogniser>()) {}
TrackerManager::~TrackerManager() = default;

void TrackerManager::InitRuntime() {
    m_initialized = true;
}

int TrackerManager::RegisterStartedCallback(std::function<void()> fn) {
    int id = m_nextId++;
    // The last value marks the callback as due if tracking has started already, so a late
    // registration is called on the next Step. An earlier one waits for the start.
    m_started_callbacks.push_back({id, std::move(fn), m_started});
    return id;
}

void TrackerManager::UnregisterStartedCallback(int id) {
    std::erase_if(m_started_callbacks, [id](const Callback& c) { return c.id == id; });
}

int TrackerManager::RegisterOnPauseCallback(std::function<void(bool)> fn) {
    int id = m_nextId++;
    m_pauseCallbacks.emplace_back(id, std::move(fn));
    return id;
}

void TrackerManager::UnregisterOnPauseCallback(int id) {
    std::erase_if(m_pauseCallbacks, [id](const auto& c) { return c.first == id; });
}

void TrackerManager::SetPaused(bool paused) {
    // Repeating the current value calls nobody, so callbacks hear real changes alone.
    if (paused == m_paused) return;
    m_paused = paused;
    CallStillRegistered(m_pauseCallbacks, [paused](const auto& entry) {
        auto fn = entry.second;
        fn(paused);
        return true;
    });
}

std::string TrackerManager::RemoveAutoAttachHandler() {
    if (!m_autoAttach) return "the automatic camera attachment was removed already";
    m_autoAttach = false;
    return "";
}

void TrackerManager::SetRecogniser(std::unique_ptr<Recogniser> recogniser) {
    // Null brings back the scripted recogniser, so m_recogniser is never null and Step can use it
    // unchecked.
    m_recogniser = recogniser ? std::move(recogniser) : std::make_unique<ScriptedRecogniser>();
}

void TrackerManager::Step() {
    TrackingBehaviour* main = TrackingBehaviour::Instance();
    bool running = m_initialized && main && main->isActiveAndEnabled();
    // Marks the callbacks due on each change from not running to running, so disabling the main
    // component and enabling it again later notifies them once more.
    if (running && !m_started)
        for (Callback& c : m_started_callbacks) c.due = true;
    m_started = running;
    if (m_started) {
        CallStillRegistered(m_started_callbacks, [](Callback& c) {
            if (!c.due) return true;
            c.due = false;
            // A callback may unregister itself or add others and so move the list's entries, so a
            // copy is run. The due mark is cleared beforehand, giving one call per start.
            std::function<void()> fn = c.fn;
            fn();
            return true;
        });
    }
    // Started callbacks run even while paused, but recognition does not. Leaving before Recognise
    // keeps scripted states pending for a later frame.
    if (!m_started || m_paused || !m_tracker.IsActive()) return;

    std::vector<std::string> names;
    for (TrackableBehaviour* b : m_state.GetTrackableBehaviours()) names.push_back(b->TrackableName());
    std::vector<TargetObservation> seen = m_recogniser->Recognise(m_frame, names);
    if (seen.empty()) return;
    for (const TargetObservation& o : seen) {
        if (!IsTrackableStatus(o.state)) continue;
        // Looked up afresh for each observation, since a handler called for an earlier one may
        // have removed this target.
        TrackableBehaviour* b = m_state.Find(o.target);
        // A target of a scene being destroyed takes no change.
        if (!b || !b->gameObject()->scene() || !b->gameObject()->scene()->isLoaded()) continue;
        Ref<TrackableBehaviour> target(b);
        // The pose is set before the status changes, so handlers see the target in its new place.
        // A lost target stays where it was last placed.
        if (IsFoundStatus(o.state)) PlaceTarget(b->transform(), o);
        // Seeing the same state again may move the target but does not call its handlers.
        if (b->CurrentStatus() != o.state) b->ChangeStatus(o.state);
    }
}

Transform* TrackerManager::ObservingCamera() {
    // An object named "ARCamera" goes before the main camera, and with neither the answer is null.
    if (GameObject* ar = GameObject::Find("ARCamera")) return ar->transform();
    if (Camera* c = Camera::main()) return c->transform();
    return nullptr;
}

void TrackerManager::PlaceTarget(Transform* target, const TargetObservation& o) {
    if (Transform* camera = ObservingCamera()) {
        // Turns the camera-space offset into world space. An unrotated camera at (0, 10, 0) with
        // an offset of (0, 0, 400) puts the target at (0, 10, 400). Without a camera the pose is
        // taken as world space.
        target->set_position(camera->position() + camera->rotation() * o.position);
        target->set_rotation(camera->rotation() * o.rotation);
    } else {
        target->set_position(o.position);
        target->set_rotation(o.rotation);
    }
}

bool TrackerManager::ScriptFirstTarget(bool found) {
    ScriptedRecogniser* recogniser = scripted();
    std::vector<TrackableBehaviour*> targets = m_state.GetTrackableBehaviours();
    // Fails without effect when another recogniser is installed or no target is active. On success
    // the state arrives with a later Step, not during this call.
    if (!recogniser || targets.empty()) return false;
    auto state = found ? TrackableStatus::Tracked : TrackableStatus::NotFound;
    recogniser->SetState(targets.front()->TrackableName(), static_cast<int>(state));
    return true;
}

// ---- ScriptedRecogniser

void ScriptedRecogniser::SetState(const std::string& target, int state) {
    // Dropping the earlier entry keeps at most one pending state per target.
    std::erase_if(m_pending, [&](const auto& p) { return p.first == target; });
    m_pending.emplace_back(target, state);
}

TargetObservation ScriptedRecogniser::InFront(const std::string& target, int state) {
    TargetObservation o;
    o.target = target;
    o.state = state;
    o.position = Vector3(0, 0, kFoundDistance);
    // Half a turn about the up axis points the target's forward direction back at the camera.
    o.rotation = Quaternion::AngleAxis(180.0f, Vector3::up());
    return o;
}

std::vector<TargetObservation> ScriptedRecogniser::Recognise(const CameraFrame&,
                                                             const std::vector<std::string>& targets) {
    std::vector<TargetObservation> out;
    std::vector<std::pair<std::string, int>> keep;
    // A state is reported once and then forgotten. One whose target is not in `targets` is kept,
    // so it can be set before its dataset is activated and takes effect afterwards. The camera
    // frame plays no part.
    for (auto& [name, state] : m_pending) {
        if (std::find(targets.begin(), targets.end(), name) == targets.end()) {
            keep.emplace_back(name, state);  // not (yet) a target of an active dataset
            continue;
        }
        out.push_back(InFront(name, state));
    }
    m_pending = std::move(keep);
    return out;
}
