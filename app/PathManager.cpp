/*
 * Builds paths under the engine's persistent and streaming folders, and creates or tests
 * directories. The folder getters join only when there is something to append, and the directory
 * calls report filesystem errors as false.
 */
#include "app/PathManager.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Application.h"

namespace fs = std::filesystem;

std::string PathManager::GetPersistentDataPath() {
    return Application::persistentDataPath();
}

std::string PathManager::GetPersistentDataPath(const std::string& append) {
    // Joining an empty string would leave a trailing separator.
    if (append.empty()) return GetPersistentDataPath();
    return combinePath(Application::persistentDataPath(), append);
}

std::string PathManager::GetStreamingAssets() {
    return Application::streamingAssetsPath();
}

std::string PathManager::GetStreamingAssets(const std::string& append) {
    if (append.empty()) return GetStreamingAssets();
    return combinePath(Application::streamingAssetsPath(), append);
}

std::string PathManager::combinePath(const std::string& basePath, const std::string& append) {
    return combinePath(basePath, append, kDirectorySeparator);
}

std::string PathManager::combinePath(const std::string& basePath, const std::string& append, char separator) {
    std::string path = basePath + "/" + append;
    // Converts the whole path, basePath included, not just the joint.
    std::replace(path.begin(), path.end(), '/', separator);
    return path;
}

bool PathManager::CreateDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return false;
    // create_directories also returns false for a folder that already exists, so success is judged
    // by what is there now.
    return fs::is_directory(path, ec);
}

bool PathManager::Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}
