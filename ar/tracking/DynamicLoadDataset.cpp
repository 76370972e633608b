/*
 * Turns the globe edition stored in the preferences into tracked targets that carry the module's
 * content. Awake adds the camera and mask, Start registers a callback, and the tracker's start
 * then runs LoadDataSet, which does the work itself for a built-in edition or hands over to
 * LoadNewDataSet for a downloaded one. Both activate the set through LoadAndActivate, walk the
 * targets it owns and finish with LoadCompleted. m_dataSet is the shared mark of an active
 * dataset: it blocks a second load and tells OnDestroy what to destroy. A failed load goes through
 * Fail and leaves it null.
 */
#include "ar/tracking/DynamicLoadDataset.h"

#include "app/Constants.h"
#include "ar/ARDataManager.h"
#include "ar/ARModuleData.h"
#include "ar/tracking/ARModeMask.h"
#include "ar/tracking/BuiltinTemplate.h"
#include "ar/tracking/Subscribers.h"
#include "ar/tracking/TrackerInitialization.h"
#include "ar/tracking/TrackingEventHandler.h"
#include "framework/Debuger.h"
#include "framework/TransformExtensionsFunction.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/resources/Resources.h"
#include "platform/tracking/TrackingSdk.h"

// Scene data sets these fields by the quoted names, so a renamed key would no longer reach its
// field.
GLOBE_REGISTER(DynamicLoadDataset, [](auto& t) {
    t.Field("augmentationObject", &DynamicLoadDataset::augmentationObject);
    t.Field("decorations", &DynamicLoadDataset::decorations);
    t.Field("poluSurface", &DynamicLoadDataset::poluSurface);
    t.Field("changeShaderWhenLosting", &DynamicLoadDataset::changeShaderWhenLosting);
    t.Field("enableLostTracking", &DynamicLoadDataset::enableLostTracking);
});

namespace {

// The tests compare target names with this exact spelling, such as
// "DynimaicDatabase_State_Earth_Front".
constexpr const char* kTargetPrefix = "DynimaicDatabase_";
// Given only to object targets of downloaded editions; ScaleToPhysicalSize then makes it a local
// scale of 142.5 on each axis.
constexpr float kObjectTargetWidth = 142.5f;
// The scenes whose AR view offers the photo tool.
constexpr const char* kPhotoScenes[] = {"Dinosaur",    "PlantAndAnimalSystem", "Buildings",
                                        "SolarSystem", "WeatherSystem",        "Aerospace",
                                        "SeaAnimals"};

// Compares whole names and ignores case: "seaanimals" matches, "SeaAnimalsToo" does not.
bool IsPhotoScene(const std::string& sceneName) {
    for (const char* scene : kPhotoScenes)
        if (EqualsIgnoreCase(sceneName, scene)) return true;
    return false;
}

// The SDK's targets take their physical size (millimetres) as their scale, as the printed globe
// does in the camera picture; the module content is modelled one unit wide.
void ScaleToPhysicalSize(TrackableBehaviour* target) {
    target->transform()->set_localScale(Vector3::one() * target->width());
}

}  // namespace

DynamicLoadDataset* DynamicLoadDataset::Instance() {
    return FindObjectOfType<DynamicLoadDataset>();
}

void DynamicLoadDataset::Awake() {
    // Finished before the camera template is built, so an initialiser that arrives with the
    // template is not destroyed here.
    for (TrackerInitialization* init : FindObjectsOfType<TrackerInitialization>(true))
        Object::Destroy(init->gameObject());
    if (GameObject* camera = CreateFromTemplate("Prefabs/ARCamera", "ARCamera"))
        camera->transform()->SetSiblingIndex(0);
    m_mask = CreateFromTemplate("Prefabs/ARModeMask", "ARModeMask");
}

void DynamicLoadDataset::Start() {
    // Read before the callback is registered, because LoadDataSet picks its branch and its paths
    // by this name.
    dataSetName = PlayerPrefs::GetString(Constants::EARTHTYPE);
    // The callback may run after this component is destroyed; the Ref then tests false and the
    // load is skipped.
    Ref<DynamicLoadDataset> self(this);
    m_startedCallback = TrackerManager::Instance().RegisterStartedCallback([self] {
        if (self) self->LoadDataSet();
    });
    if (IsPhotoScene(SceneManager::GetActiveSceneName()))
        if (GameObject* photo = CreateFromTemplate("Prefabs/ARPhotoTaker", "ARPhotoTaker"))
            TransformExtensionsFunction::LocalReset(photo->transform());
}

void DynamicLoadDataset::OnDestroy() {
    // Without a current engine there is no tracker to clean up, so the singleton is not touched.
    if (!Engine::HasCurrent()) return;
    TrackerManager& sdk = TrackerManager::Instance();
    if (m_startedCallback) sdk.UnregisterStartedCallback(m_startedCallback);
    // The tracker stops first, so it is not running on the dataset while that is destroyed.
    sdk.GetObjectTracker().Stop();
    // Nothing of this scene's dataset survives into the next scene.
    if (m_dataSet) sdk.GetObjectTracker().DestroyDataSet(m_dataSet);
    m_dataSet = nullptr;
}

// Whatever is not on the built-in list takes the download path: "DQY" is built in, "M7001AR" is
// not.
bool DynamicLoadDataset::IsNewDataSetMode() const {
    return !ARDataManager::IsBuiltInSKU(dataSetName);
}

// Sets the flag that OneClickAR::GoWithoutGlobe reads to choose the way back to the start screen.
// The mask is told only if its template was built in Awake.
void DynamicLoadDataset::Fail(const std::string& what) {
    m_loadFailed = true;
    Debuger::LogError("DynamicLoadDataset: " + what + "; the scene shows no AR content");
    if (m_mask)
        if (auto* mask = m_mask->GetComponent<ARModeMask>()) mask->ShowLoadFailed();
}

void DynamicLoadDataset::ForgetDownloadedEdition() {
    // Files that exist count as a downloaded edition: damaged ones would never be offered again.
    Debug::LogWarning("DynamicLoadDataset: the data of the globe edition \"" + dataSetName +
                      "\" is removed so that it is downloaded again");
    ARDataManager::RemoveSkuData(dataSetName);
}

// A set that does not load is destroyed here and Fail is called, so on null the caller has nothing
// to release or report.
DataSet* DynamicLoadDataset::LoadAndActivate(const std::string& nameOrXmlPath) {
    DataSet* set = objectTracker->CreateDataSet();
    // The SDK logs which file is at fault and why.
    if (!set->Load(nameOrXmlPath)) {
        objectTracker->DestroyDataSet(set);
        Fail("the dataset \"" + nameOrXmlPath + "\" of the globe edition \"" + dataSetName +
             "\" did not load");
        return nullptr;
    }
    // The set is activated while the tracker is stopped. The start afterwards is also needed
    // because the OnDestroy of an earlier scene's loader leaves the tracker stopped.
    objectTracker->Stop();
    objectTracker->ActivateDataSet(set);
    objectTracker->Start();
    // A failed load leaves m_dataSet null, so a later tracker start tries again; success then has
    // to clear the old failure.
    m_loadFailed = false;
    m_dataSet = set;
    return set;
}

void DynamicLoadDataset::LoadDataSet() {
    // The SDK runs its started callbacks at every start; the scene's dataset is loaded once.
    if (m_dataSet) return;
    objectTracker = &TrackerManager::Instance().GetObjectTracker();
    if (IsNewDataSetMode()) {
        LoadNewDataSet();
        return;
    }
    DataSet* set = LoadAndActivate(ARDataManager::GetMappingDataSetForBuiltin(dataSetName));
    if (!set) return;
    const std::string sceneName = SceneManager::GetActiveSceneName();
    std::shared_ptr<const TrackerData> data = GetTrackerDataBySceneName(sceneName);
    for (TrackableBehaviour* target : TrackerManager::Instance().GetStateManager().GetTrackableBehaviours()) {
        // Keeps the loop to the targets of the set just loaded, whatever else the state manager
        // lists.
        if (target->owner() != set) continue;
        ScaleToPhysicalSize(target);
        target->gameObject()->name = kTargetPrefix + sceneName;
        // A scene without placement data, such as "Quiz", gets scaled and renamed targets but no
        // "Earth" and no handler.
        if (!data) continue;
        Transform* earth = CreateEarth(target);
        const TrackerDataItem* item = nullptr;
        for (const TrackerDataItem& candidate : data->Items)
            if (candidate.Name == target->TrackableName()) {
                item = &candidate;
                break;
            }
        if (!item) continue;
        // Each handler shares the scene's whole table, not just the item of its own target.
        PlaceContent(target, earth, item->scale, item->localposition, item->rotation, data);
    }
    RunSubscribers(LoadCompleted);
}

void DynamicLoadDataset::LoadNewDataSet() {
    // Repeats the guard and the tracker lookup of LoadDataSet because this method is public and
    // can be called directly.
    if (m_dataSet) return;
    objectTracker = &TrackerManager::Instance().GetObjectTracker();
    // The placement data is read first: a damaged "app.json" leaves the dataset unused too.
    const std::string configPath = ARDataManager::GetSkuDataConfigPath(dataSetName);
    std::optional<ARModuleData> moduleData = ARModuleData::FromFile(configPath);
    if (!moduleData) {
        Fail("the placement data \"" + configPath + "\" of the globe edition \"" + dataSetName +
             "\" did not load");
        ForgetDownloadedEdition();
        return;
    }
    DataSet* set = LoadAndActivate(ARDataManager::GetSkuDataXmlPath(dataSetName));
    if (!set) {
        // LoadAndActivate has already called Fail, so only the removal is left.
        ForgetDownloadedEdition();
        return;
    }
    const std::string sceneName = SceneManager::GetActiveSceneName();
    std::shared_ptr<const TrackerData> data = CopyToTrackerData(*moduleData, sceneName);
    for (TrackableBehaviour* target : TrackerManager::Instance().GetStateManager().GetTrackableBehaviours()) {
        if (target->owner() != set) continue;
        const std::string& name = target->TrackableName();
        // HasTracker looks at the items of all modules, GetItem below only at this scene's. A
        // target listed just for "dinosaur" therefore stays active in "State" with an empty
        // "Earth", while one listed nowhere is switched off.
        if (!moduleData->HasTracker(name)) {
            target->gameObject()->SetActive(false);
            continue;
        }
        target->gameObject()->name = kTargetPrefix + sceneName + "_" + name;
        // The width must be set before the scaling, which reads it back.
        if (target->IsObjectTarget()) target->SetWidth(kObjectTargetWidth);
        ScaleToPhysicalSize(target);
        Transform* earth = CreateEarth(target);
        const ARModuleDataItem* item = moduleData->GetItem(sceneName, name);
        if (!item) continue;
        PlaceContent(target, earth, item->scale, item->localposition, item->rotation, data);
    }
    RunSubscribers(LoadCompleted);
}

Transform* DynamicLoadDataset::CreateEarth(TrackableBehaviour* target) {
    GameObject* earth = GameObject::Create("Earth", target->gameObject()->scene());
    // The local values left here last only for targets without an item; PlaceContent overwrites
    // scale, position and rotation.
    earth->transform()->SetParent(target->transform(), true);
    return earth->transform();
}

void DynamicLoadDataset::PlaceContent(TrackableBehaviour* target, Transform* earth, float scale,
                                      Vector3 localposition, Vector3 rotation,
                                      std::shared_ptr<const TrackerData> data) {
    // These values are relative to the scaled target: an item scale of 0.5 under a width of 142.5
    // shows content one unit wide at 71.25 millimetres.
    earth->set_localScale(Vector3::one() * scale);
    earth->set_localPosition(localposition);
    earth->set_localEulerAngles(rotation);
    if (!augmentationObject) return;
    Transform* content = augmentationObject->transform();
    // There is one content object, so each call takes it from the target before. It ends under the
    // last target placed, while the handlers of all placed targets point to it.
    content->SetParent(earth, true);
    TransformExtensionsFunction::LocalReset(content);
    augmentationObject->SetActive(true);
    // The fields are filled after AddComponent returns, so code the handler runs while being added
    // cannot rely on them.
    auto* handler = target->gameObject()->AddComponent<TrackingEventHandler>();
    handler->enableLostTracking = enableLostTracking;
    handler->ModeContent = augmentationObject;
    handler->data = std::move(data);
    handler->decorations = decorations;
    handler->poluSurface = poluSurface;
    handler->lostChangeShader = changeShaderWhenLosting;
}

std::shared_ptr<TrackerData> DynamicLoadDataset::CopyToTrackerData(const ARModuleData& moduleData,
                                                                   const std::string& sceneName) {
    auto data = std::make_shared<TrackerData>();
    for (const ARModuleDataItem& item : moduleData.items) {
        // Module names are compared exactly, case included. Without a match the result is an empty
        // table, not null.
        if (item.module != sceneName) continue;
        data->Items.push_back(
            {item.trackerName, item.scale, item.localposition, item.rotation, item.lookLength});
    }
    return data;
}

std::shared_ptr<const TrackerData> DynamicLoadDataset::GetTrackerDataBySceneName(
    const std::string& sceneName) {
    // The built-in placement of a scene is written as an edition's "app.json" is, for that scene.
    const std::string path = "LumoraData/" + sceneName;
    auto asset = Resources::Load<TextAsset>(path);
    // A scene may have no placement file, so this returns null without a log line; damaged data
    // below is logged.
    if (!asset) return {};
    ARModuleData moduleData;
    std::string error;
    if (!ARModuleData::FromJson(asset->text, moduleData, error)) {
        Debug::LogWarning("DynamicLoadDataset: the placement data \"" + path + "\" is damaged: " + error);
        return {};
    }
    return CopyToTrackerData(moduleData, sceneName);
}
