#pragma once
// Every AR module scene has one: puts the AR camera and the scan mask into the scene, loads the
// dataset of the user's globe edition once the tracker has started, places the module's content on
// each of its targets with the module's placement, attaches a TrackingEventHandler per target and
// then runs LoadCompleted.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ar/tracking/TrackerData.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class ARModuleData;
class DataSet;
class GameObject;
class MeshRenderer;
class ObjectTracker;
class TrackableBehaviour;
class Transform;

class DynamicLoadDataset : public Component {
    GLOBE_COMPONENT(DynamicLoadDataset)
public:
    // Settings made in the scene.
    Ref<GameObject> augmentationObject;
    std::vector<Ref<GameObject>> decorations;
    Ref<MeshRenderer> poluSurface;
    bool changeShaderWhenLosting = true;
    bool enableLostTracking = true;

    std::string dataSetName;
    ObjectTracker* objectTracker = nullptr;
    // Run once the targets have been prepared; never after a failed load.
    std::vector<std::function<void()>> LoadCompleted;

    void LoadDataSet();
    void LoadNewDataSet();
    static std::shared_ptr<TrackerData> CopyToTrackerData(const ARModuleData& moduleData,
                                                          const std::string& sceneName);
    static std::shared_ptr<const TrackerData> GetTrackerDataBySceneName(const std::string& sceneName);
    bool IsNewDataSetMode() const;
    // Whether the last load failed (the dataset missing or damaged): the scene offers the virtual
    // globe or the way back instead of waiting for a globe that cannot be recognised.
    bool loadFailed() const { return m_loadFailed; }

    // The loader of the active scene, or nothing.
    static DynamicLoadDataset* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The dataset loaded and activated, or null (with the reason logged) when it did not load.
    DataSet* LoadAndActivate(const std::string& nameOrXmlPath);
    void Fail(const std::string& what);
    // After a failed load of a downloaded edition: its data goes, so the app downloads it anew.
    void ForgetDownloadedEdition();
    // The target's child "Earth", keeping the target's world placement.
    static Transform* CreateEarth(TrackableBehaviour* target);
    // Places "Earth" and moves the content under it with a tracking event handler on the target.
    void PlaceContent(TrackableBehaviour* target, Transform* earth, float scale, Vector3 localposition,
                      Vector3 rotation, std::shared_ptr<const TrackerData> data);

    bool m_loadFailed = false;
    int m_startedCallback = 0;
    DataSet* m_dataSet = nullptr;
    Ref<GameObject> m_mask;
};
