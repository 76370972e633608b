/*
 * Puts a city's combined name into its row; CityInfoCtrl calls Init on each clone it makes.
 */
#include "modules/state/CityInfo.h"

#include "platform/ui/Text.h"

GLOBE_REGISTER(CityInfo, [](auto& t) { t.Field("CityEnglishName", &CityInfo::CityEnglishName); });

void CityInfo::Init(const std::string& englishName) {
    if (englishName.empty()) return;
    if (Text* text = CityEnglishName.Get()) text->text = englishName;
}
