#pragma once
// Scenes of the loaded bundles, by scene name ("Countries") or as "bundle:Scene". The bundle
// loaded last answers first when two hold a scene of the same name.
#include <memory>
#include <string>

#include "platform/core/SceneManager.h"

class AssetBundle;

class BundleSceneSource : public SceneSource {
public:
    bool Has(const std::string& sceneName) const override;
    bool Build(const std::string& sceneName, Scene& scene, std::string& error) override;

private:
    // The bundle that answers for the name and the scene name within it.
    static std::shared_ptr<AssetBundle> Find(const std::string& sceneName, std::string& inBundle);
};
