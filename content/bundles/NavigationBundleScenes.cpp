// Scene keys of the form "bundle:scene" load through the asset bundle manager. The app shell sits
// below content/, so it only knows the loader that this file registers (RegisterContentTypes).
#include "app/SceneListManager.h"
#include "content/bundles/AssetBundleManager.h"

void RegisterBundleSceneLoader() {
    SceneListManager::RegisterBundleSceneLoader([](const std::string& bundle, const std::string& scene) {
        // The scene bundle comes from the device cache when it is there complete; a failed load
        // still counts as done, so the transition uncovers the old scene.
        AssetBundles::AssetBundleLoadOperationPtr operation =
            AssetBundles::AssetBundleManager::LoadLevelAsync(bundle, scene, false, true);
        return std::function<bool()>([operation] { return !operation || operation->IsDone(); });
    });
}
