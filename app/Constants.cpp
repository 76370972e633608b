/*
 * Derives the service addresses from the current ServiceSettings on each call, so nothing is
 * cached here and a changed setting shows in the next address requested.
 */
#include "app/Constants.h"

#include "app/ServiceSettings.h"

// Repeats the text of HASH_NONE_KEY, so the two must change together.
const Hash128 Constants::HASH_NONE = Hash128::Parse("HASH_NONE_KEY");

std::string Constants::ASSETBUNDLE_URL() {
    return ServiceSettings::Current().contentUrl();
}
std::string Constants::AR_DATA_URL() {
    return ServiceSettings::Current().contentUrl() + "/Data";
}
std::string Constants::VERCION_CHECK_URL() {
    return ServiceSettings::Current().versionUrl() + "/Services/version/vs.php";
}
std::string Constants::VERSION_AUTO_CHECK_URL() {
    return ServiceSettings::Current().versionUrl() + "/vs.php";
}
std::string Constants::APP_DOWNLOAD_URL() {
    return ServiceSettings::Current().versionUrl() + "/qkServices/jsp/app.jsp";
}
std::string Constants::WEATHER_BASE_URL() {
    return ServiceSettings::Current().weatherUrl();
}
std::string Constants::WEATHER_API_URL() {
    // The weather base already ends in "/", so this path starts without one, unlike those above.
    return WEATHER_BASE_URL() + "Services/Weather/weather.php";
}
std::string Constants::WEATHER_GLOBAL_URL() {
    return WEATHER_BASE_URL() + "Services/Weather/weather.global.php";
}
