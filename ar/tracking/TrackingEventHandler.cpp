/*
 * Turns a target's status changes into what the module shows. Start caches the target's "Earth"
 * child, the content and the target's scale, registers a callback and hides the content; later
 * changes go through OnTrackableStateChanged to the found or the lost path. The found path moves
 * the content under this target and, with a scan effect, reveals it in the middle of the scan; the
 * lost path hides it or passes it to the virtual globe. The handlers of several targets share that
 * globe, the pause flag and the found actions through statics.
 */
#include "ar/tracking/TrackingEventHandler.h"

#include "ar/tracking/ARShowAnimation.h"
#include "ar/tracking/BuiltinTemplate.h"
#include "ar/tracking/ModeSwitcher.h"
#include "ar/tracking/Subscribers.h"
#include "ar/virtualglobe/GlobeMaps.h"
#include "ar/virtualglobe/LostTrackingCtrl.h"
#include "content/config/LoadTex.h"
#include "framework/DelayExecutor.h"
#include "framework/TransformExtensionsFunction.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/physics/Collider.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/tracking/TrackingSdk.h"
#include "platform/tracking/camera/CameraFeed.h"

GLOBE_REGISTER(TrackingEventHandler, [](auto& t) {
    t.Field("ModeContent", &TrackingEventHandler::ModeContent);
    t.Field("decorations", &TrackingEventHandler::decorations);
    t.Field("enableLostTracking", &TrackingEventHandler::enableLostTracking);
    t.Field("lostChangeShader", &TrackingEventHandler::lostChangeShader);
    t.Field("poluSurface", &TrackingEventHandler::poluSurface);
});

namespace {

constexpr const char* kScanEffectTemplate = "prefabs/scaneffect";
constexpr const char* kEarthMoonScene = "SunMoonSystem";
// The printed globe's width: the target's scale while its content is shown on the virtual globe.
constexpr float kTargetWidth = 142.5f;
constexpr float kDefaultTrackerScale = 0.365f;
constexpr float kLostModeDelay = 0.02f;
constexpr int kTrackedState = static_cast<int>(TrackableStatus::Tracked);

// Inactive children are included, so a part that is switched on later already has the right state.
// A null root is ignored, which lets callers pass references that have gone empty.
void SwitchRenderersAndColliders(GameObject* root, bool enabled) {
    if (!root) return;
    std::vector<Renderer*> renderers = root->GetComponentsInChildren<Renderer>(true);
    std::vector<Collider*> colliders = root->GetComponentsInChildren<Collider>(true);
    Resources::UnloadUnusedAssets();
    for (Renderer* r : renderers) r->set_enabled(enabled);
    for (Collider* c : colliders) c->set_enabled(enabled);
}

}  // namespace

bool TrackingEventHandler::pause = false;

std::vector<std::function<void()>>& TrackingEventHandler::TrackingFoundAction() {
    static std::vector<std::function<void()>> actions;
    return actions;
}

Ref<LostTrackingCtrl>& TrackingEventHandler::VirtualGlobe() {
    static Ref<LostTrackingCtrl> ctrl;
    return ctrl;
}

TrackingEventHandler::EarthMoonSteps& TrackingEventHandler::EarthMoonHooks() {
    static EarthMoonSteps steps;
    return steps;
}

// An empty step is skipped, and a filled one runs only while the earth-moon scene is the active
// one, so hooks left in place have no effect in other modules.
void TrackingEventHandler::RunEarthMoonStep(const std::function<void(TrackingEventHandler&)>& step,
                                            TrackingEventHandler& h) {
    if (step && SceneManager::GetActiveSceneName() == kEarthMoonScene) step(h);
}

TrackingEventHandler* TrackingEventHandler::FindFirst() {
    return FindObjectOfType<TrackingEventHandler>();
}

std::string TrackingEventHandler::TargetName() const {
    // The component lookup covers calls made before Start has cached the target.
    TrackableBehaviour* target =
        mTrackableBehaviour ? mTrackableBehaviour.Get() : GetComponent<TrackableBehaviour>();
    return target ? target->TrackableName() : std::string();
}

void TrackingEventHandler::Start() {
    Transform* earth = transform()->Find("Earth");
    Root = earth;
    EarthObject = ModeContent ? ModeContent->transform() : nullptr;
    // Must be read before the first loss, which overwrites the target's scale with 142.5; the
    // found path restores this value.
    defaultScale = transform()->localScale();

    mTrackableBehaviour = GetComponent<TrackableBehaviour>();
    if (mTrackableBehaviour) {
        // The callback holds a Ref and tests it, so a change arriving after this handler is gone
        // does nothing.
        Ref<TrackingEventHandler> self(this);
        m_handlerId = mTrackableBehaviour->RegisterTrackableEventHandler([self](int previous, int status) {
            if (self) self->OnTrackableStateChanged(previous, status);
        });
    }

    if (poluSurface) materials = poluSurface->materialInstances();

    // The controller is shared: the first handler to start with the setting on creates it on its
    // content, and later ones find the reference filled and skip this.
    if (enableLostTracking && !VirtualGlobe() && ModeContent) {
        auto* ctrl = ModeContent->AddComponent<LostTrackingCtrl>();
        ctrl->earthObject = ModeContent;
        ctrl->m_LostChangeShader = lostChangeShader;
        VirtualGlobe() = ctrl;
    }

    if (poluSurface && !scanEffect) {
        Transform* surface = poluSurface->transform();
        // A surface without children gets a new effect from the template; one that already has
        // children is searched for an existing effect instead, so a second target's handler on the
        // same surface doesn't add another. If none is found, scanEffect stays empty and the found
        // path shows the content at once.
        if (surface->childCount() == 0) {
            if (GameObject* effect = CreateFromTemplate(kScanEffectTemplate, "scaneffect", surface)) {
                TransformExtensionsFunction::LocalReset(effect->transform());
                effect->transform()->set_localScale(Vector3::one() * 0.2f);
                scanEffect = effect->GetComponentInChildren<LoadTex>(true);
                if (scanEffect) scanEffect->Init();
            }
        } else {
            scanEffect = surface->gameObject()->GetComponentInChildren<LoadTex>(true);
        }
    }

    SetComponentsEnabled(false);
    aRShowAnimations.clear();
    if (EarthObject)
        for (ARShowAnimation* a : EarthObject->gameObject()->GetComponentsInChildren<ARShowAnimation>(true))
            aRShowAnimations.emplace_back(a);
}

bool TrackingEventHandler::IsBeingDestroyed() const {
    // The handler's own state is tested first, because the game object and its scene may only be
    // asked while the handler is alive.
    if (!IsAlive() || IsPendingDestroy() || gameObject()->IsPendingDestroy()) return true;
    Scene* scene = gameObject()->scene();
    return !scene || !scene->isLoaded();
}

void TrackingEventHandler::OnTrackableStateChanged(int /*previousStatus*/, int newStatus) {
    if (pause || IsBeingDestroyed()) return;
    if (IsFoundStatus(newStatus)) {
        OnTrackingFound();
        if (LostTrackingCtrl* ctrl = VirtualGlobe().Get()) {
            // Marks the globe as really tracked. OnTrackingLost hands the content over only while
            // this is true, so a loss needs a find before it to reach the virtual globe.
            ctrl->trackingStatus = true;
            ctrl->DoTracking();
        }
        RunEarthMoonStep(EarthMoonHooks().onFound, *this);
    } else {
        OnTrackingLost();
    }
}

void TrackingEventHandler::RemoveMaskIfNeeds() {
    if (GameObject* mask = GameObject::Find("ARModeMask")) Object::Destroy(mask);
    if (GameObject* oneClick = GameObject::Find("OneClickARCanvas")) Object::Destroy(oneClick);
}

void TrackingEventHandler::OnTrackingFound() {
    RemoveMaskIfNeeds();
    found_already = true;
    // Undoes the 142.5 scale that a previous loss may have left on the target.
    transform()->set_localScale(defaultScale);
    if (EarthObject && Root) {
        // The parent changes without keeping the world position, and the reset then puts the
        // content exactly on this target's "Earth", wherever the virtual globe or another target
        // had it.
        EarthObject->SetParent(Root.Get(), false);
        TransformExtensionsFunction::LocalReset(EarthObject.Get());
    }
    RunSubscribers(TrackingFoundAction());
    const std::string name = TargetName();
    LoadMapImage(name);
    if (scanEffect && poluSurface) {
        // Everything is hidden first and the surface switched back on last, so the scan plays on
        // the bare globe. Swapping the two would hide the surface too when it belongs to the
        // content.
        SetComponentsEnabled(false);
        RunEarthMoonStep(EarthMoonHooks().beforeScan, *this);
        poluSurface->set_enabled(true);
        Ref<TrackingEventHandler> self(this);
        // Set before the animation starts, so its middle can't pass without the callback.
        // Assigning replaces an earlier callback, so an effect shared by several targets reveals
        // for the one found last.
        scanEffect->onMiddleAnimationAction = [self] {
            if (self) self->RevealContent();
        };
        scanEffect->startAnimation();
    } else {
        SetComponentsEnabled(true);
    }
    RunSubscribers(SendTrackableState, true);
    RunSubscribers(OnFound, name);
}

void TrackingEventHandler::RevealContent() {
    SetComponentsEnabled(true);
    // The pop-ups start only once their renderers are on.
    for (const Ref<ARShowAnimation>& a : aRShowAnimations)
        if (a) a->Show();
}

void TrackingEventHandler::OnTrackingLost() {
    const std::string name = TargetName();
    LostTrackingCtrl* ctrl = VirtualGlobe().Get();
    // Handing over needs a controller that is still marked as tracking, and never happens in the
    // earth-moon scene. On this path SendTrackableState isn't run, since the content stays
    // visible; OnLost is run on both paths.
    if (SceneManager::GetActiveSceneName() != kEarthMoonScene && ctrl && ctrl->trackingStatus) {
        // A loss before the middle of the scan would otherwise leave the content hidden, as the
        // stopped animation no longer gets to reveal it.
        if (scanEffect) {
            SetComponentsEnabled(true);
            scanEffect->StopAnimation();
        }
        transform()->set_localScale(Vector3::one() * kTargetWidth);
        ctrl->trackingStatus = false;
        ctrl->NoTracking(name, GetSacleFoTracker(name));
        RunSubscribers(OnLost, name);
        return;
    }
    RunSubscribers(SendTrackableState, false);
    SetComponentsEnabled(false);
    RunSubscribers(OnLost, name);
}

void TrackingEventHandler::SetComponentsEnabled(bool enabled) {
    if (!ModeContent) return;
    SwitchRenderersAndColliders(ModeContent.Get(), enabled);
    // The mode switcher is looked up on each call, so one added after Start is still told.
    if (ModeSwitcher* switcher = ModeContent->GetComponentInChildren<ModeSwitcher>(true))
        switcher->SetModeEnable(enabled, TargetName());
    for (const Ref<GameObject>& decoration : decorations)
        SwitchRenderersAndColliders(decoration.Get(), enabled);
}

void TrackingEventHandler::SetToLostMode() {
    if (found_already) return;
    // A target never found has no turn of its own: it takes the one the tracker gives a globe
    // straight ahead, so the virtual globe opens on the content's front, as after a real find. It
    // stays where it is: the virtual globe places the camera round it.
    Quaternion facing = ScriptedRecogniser::InFront(TargetName(), kTrackedState).rotation;
    // The recogniser's rotation is relative to the camera; multiplying by the camera's rotation
    // turns it into a world rotation. Without a camera it is used as it is.
    if (Transform* camera = TrackerManager::ObservingCamera()) facing = camera->rotation() * facing;
    transform()->set_rotation(facing);
    // Set by hand because OnTrackingFound is called directly, without OnTrackableStateChanged;
    // without it the delayed loss would hide the content instead of handing it over.
    if (LostTrackingCtrl* ctrl = VirtualGlobe().Get()) ctrl->trackingStatus = true;
    OnTrackingFound();
    DelayExecutor::Delay(this, kLostModeDelay, [this] { OnTrackingLost(); });
    RunEarthMoonStep(EarthMoonHooks().onSetToLostMode, *this);
}

void TrackingEventHandler::LoadMapImage(const std::string& /*trackableName*/) {
    if (SceneManager::GetActiveSceneName() == kEarthMoonScene || materials.empty()) return;
    GlobeMaps::LoadMapImage(materials);
}

float TrackingEventHandler::GetSacleFoTracker(const std::string& trackerName) const {
    // The first item with the name wins. A name that isn't listed, or no data at all, gives 0.365.
    if (data)
        for (const TrackerDataItem& item : data->Items)
            if (item.Name == trackerName) return item.scale;
    return kDefaultTrackerScale;
}

void TrackingEventHandler::Update() {
    // A camera that has gone for good (unplugged, a file that ended) sees no globe: the target is
    // reported lost the way the tracker would, so the content does not hang on a frozen picture.
    if (!mTrackableBehaviour || !IsFoundStatus(mTrackableBehaviour->CurrentStatus())) return;
    // ChangeStatus leaves the target in a status that isn't a found one, so the test above stops
    // the next frames from reporting the loss again.
    if (CameraFeed::Current().ended())
        mTrackableBehaviour->ChangeStatus(static_cast<int>(TrackableStatus::NotFound));
}

void TrackingEventHandler::OnDestroy() {
    if (TrackableBehaviour* target = mTrackableBehaviour.Get()) {
        // Unregistered before the target is taken down, so nothing that happens to it afterwards
        // calls back into this handler.
        target->UnregisterTrackableEventHandler(m_handlerId);
        if (Engine::HasCurrent())
            TrackerManager::Instance().GetStateManager().DestroyTrackableBehavioursForTrackable(target,
                                                                                                false);
    }
    SendTrackableState.clear();
    OnFound.clear();
    TrackingFoundAction().clear();
}
