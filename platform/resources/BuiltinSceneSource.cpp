/*
 * Finds the scenes stored as JSON files in the "scenes" folder of the streaming assets and builds
 * them through BuildSceneFromDocument. Has and Build both rely on FileFor, which turns a scene
 * name into a file path or an empty string. InstallBuiltinScenes puts one such source on the
 * engine's list.
 */
#include "platform/resources/BuiltinSceneSource.h"

#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/PathInside.h"
#include "platform/core/WholeFile.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/resources/Resources.h"

namespace fs = std::filesystem;

std::string BuiltinSceneSource::FileFor(const std::string& sceneName) {
    if (!Engine::HasCurrent()) return "";
    std::string norm;
    // Scene keys of bundled scenes ("bundle:Scene") are not ours.
    if (sceneName.find(':') != std::string::npos || !Resources::NormalizePath(sceneName, norm)) return "";
    std::error_code ec;
    fs::path root = fs::weakly_canonical(Application::streamingAssetsPath(), ec);
    if (ec) return "";
    fs::path file = root / "scenes" / (norm + ".json");
    // A missing file, a folder or a failed lookup gives the same answer as a foreign name: the
    // empty string.
    if (!fs::is_regular_file(file, ec)) return "";
    // A link inside the folder may not lead out of it.
    return ResolvesInside(root, file) ? file.string() : "";
}

bool BuiltinSceneSource::Has(const std::string& sceneName) const {
    return !FileFor(sceneName).empty();
}

bool BuiltinSceneSource::Build(const std::string& sceneName, Scene& scene, std::string& error) {
    std::string file = FileFor(sceneName);
    if (file.empty()) {
        // False with an empty error means that there is no such scene here; a scene that exists
        // but cannot be read leaves a message.
        error = "";
        return false;
    }
    std::string documentName = "scenes/" + sceneName + ".json";
    std::string text;
    if (!ReadWholeFile(file, text, error)) {
        error = documentName + ": cannot open " + file;
        Debug::LogError("[Documents] " + error);
        return false;
    }
    return BuildSceneFromDocument(text, documentName, scene, error);
}

void InstallBuiltinScenes(Engine& engine) {
    auto& sources = engine.Scenes().sources;
    for (auto& s : sources)
        if (dynamic_cast<BuiltinSceneSource*>(s.get())) return;
    sources.push_back(std::make_shared<BuiltinSceneSource>());
}
