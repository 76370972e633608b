#pragma once
// The scenes built into the app: every "scenes/<Name>.json" under the resources folder.
#include <string>

#include "platform/core/SceneManager.h"

class BuiltinSceneSource : public SceneSource {
public:
    bool Has(const std::string& sceneName) const override;
    bool Build(const std::string& sceneName, Scene& scene, std::string& error) override;
    // The document's file, or "" when the name is not a built-in scene.
    static std::string FileFor(const std::string& sceneName);
};

// Adds the built-in scene source to the engine's scene manager (once; a second call does nothing).
void InstallBuiltinScenes(Engine& engine);
