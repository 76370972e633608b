#pragma once
// Shared constants: scene names, stored-preference keys, version texts and the service addresses.
// The addresses are settings (see ServiceSettings), so they are read through functions.
#include <string>

#include "platform/bundle/Hash128.h"

class Constants {
public:
    inline static const std::string SCENE_START = "Start";
    inline static const std::string SCENE_ABOUTUS = "AboutUS";
    inline static const std::string SCENE_ANTIADDICTION = "AntiAddiction";
    // The plants-and-animals module scene, which tracking compares with the active scene's name.
    inline static const std::string SCENE_AR_DEFAULT = "PlantAndAnimalSystem";
    inline static const std::string SCENE_DOWNLOAD_MANAGER = "DownloadManager";
    inline static const std::string SCENE_HELP = "Help";
    inline static const std::string SCENE_AR_DATA_DOWNLOADER = "ARDataDownloader";
    inline static const std::string SCENE_SKU_SELECTION = "SkuSelection";

    inline static const std::string EARTHTYPE = "EARTHTYPE";
    inline static const std::string LAST_SCENE_KEY = "Last_scene_key";

    inline static const std::string APP_VERSION = "1.7.1";
    inline static const std::string VERSION_INVALID = "-1";

    inline static const std::string HASH_NONE_KEY = "HASH_NONE_KEY";
    // The hash parsed from HASH_NONE_KEY: the server's hash list has no hash for a bundle.
    static const Hash128 HASH_NONE;

    // Content server base, its path ending in "/QKAR".
    static std::string ASSETBUNDLE_URL();
    // Tracking data packages: the content base + "/Data".
    static std::string AR_DATA_URL();
    // Manual version check: version base + "/Services/version/vs.php".
    static std::string VERCION_CHECK_URL();
    // Automatic first-launch version check: version base + "/vs.php".
    static std::string VERSION_AUTO_CHECK_URL();
    // App download page, opened in the browser: version base + "/qkServices/jsp/app.jsp".
    static std::string APP_DOWNLOAD_URL();
    // Weather service base, ending in "/".
    static std::string WEATHER_BASE_URL();
    // Forecast endpoint: weather base + "Services/Weather/weather.php".
    static std::string WEATHER_API_URL();
    // Global status endpoint: weather base + "Services/Weather/weather.global.php".
    static std::string WEATHER_GLOBAL_URL();
};
