#pragma once
// A country: item element "Country" of the set "CountrySet". AssetName is the lower-case country
// key (flag marker name, flag image "flag/" + key, narration clip name); Describe the overview.
#include <string>

#include "content/config/ModeItem.h"
#include "content/config/StateLocationType.h"

struct CountryModeItem : ModeItem {
    // "true" in any letter case: full content and narration.
    std::string ShowCountry;
    // The continent in Chinese ("亚洲", "欧洲", ...), blanks around it ignored.
    std::string Location;
    std::string Dress;
    std::string Food;
    std::string Attraction;

    bool IsShowCountry() const;
    // The continent; a missing or unlisted location counts as Asia.
    StateLocationType IsStateLocationType() const;
};
