#pragma once
// The app's folders and path joining.
#include <string>

class PathManager {
public:
    static constexpr char kDirectorySeparator = '/';

    // The persistent data folder, or that folder joined with `append` (empty: the folder itself).
    static std::string GetPersistentDataPath();
    static std::string GetPersistentDataPath(const std::string& append);
    // The same for the streaming assets (built-in resources) folder.
    static std::string GetStreamingAssets();
    static std::string GetStreamingAssets(const std::string& append);

    // basePath + "/" + append with every "/" turned into the platform's separator. Empty segments
    // stay: a doubled "/" gives a doubled separator.
    static std::string combinePath(const std::string& basePath, const std::string& append);
    static std::string combinePath(const std::string& basePath, const std::string& append, char separator);

    // Creates the directory and its missing parents; false on any failure.
    static bool CreateDirectory(const std::string& path);
    // Whether the directory exists.
    static bool Exists(const std::string& path);
};
