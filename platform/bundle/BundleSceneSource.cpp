/*
 * Answers scene requests from the loaded bundles. Has and Build both resolve the name through
 * Find, which splits off an optional bundle prefix and searches from the newest bundle back. Build
 * then reads the scene's document and builds from it with that same bundle's asset lookup.
 */
#include "platform/bundle/BundleSceneSource.h"

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/core/Debug.h"
#include "platform/resources/DocumentLoader.h"

std::shared_ptr<AssetBundle> BundleSceneSource::Find(const std::string& sceneName, std::string& inBundle) {
    if (!Engine::HasCurrent()) return nullptr;
    std::string bundleName;
    inBundle = sceneName;
    // Only the first colon splits: "ui:Maps:Big" asks bundle ui for Maps:Big. With nothing before
    // the colon, bundles of any name may answer.
    if (size_t colon = sceneName.find(':'); colon != std::string::npos) {
        bundleName = sceneName.substr(0, colon);
        inBundle = sceneName.substr(colon + 1);
    }
    auto loaded = BundleRegistry::Current().Loaded();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        if (!bundleName.empty() && (*it)->name() != bundleName) continue;
        if (!(*it)->FindScene(inBundle).empty()) return *it;
    }
    return nullptr;
}

bool BundleSceneSource::Has(const std::string& sceneName) const {
    std::string inBundle;
    return Find(sceneName, inBundle) != nullptr;
}

bool BundleSceneSource::Build(const std::string& sceneName, Scene& scene, std::string& error) {
    std::string inBundle;
    auto bundle = Find(sceneName, inBundle);
    if (!bundle) {
        // An empty error tells that no bundle has the scene; one that is found but cannot be read
        // gives a message.
        error = "";
        return false;
    }
    std::string text, documentName;
    if (!bundle->ReadSceneDocument(inBundle, text, documentName, error)) {
        Debug::LogError("[AssetBundle] " + error);
        return false;
    }
    return BuildSceneFromDocument(text, documentName, scene, error, bundle->MakeAssetLookup());
}
