#pragma once
#include <string>

class Application {
public:
    static const std::string& persistentDataPath();
    static const std::string& streamingAssetsPath();
    // "Android" or "iOS": the platform whose content the app asks for.
    static const std::string& platform();
    static void Quit();
    static bool isQuitting();
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
};
