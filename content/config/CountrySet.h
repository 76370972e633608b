#pragma once
// The country set, read as "ConfigCountrySet": root "CountrySet", array "Countries" of "Country".
#include <vector>

#include "content/config/CountryModeItem.h"

struct CountrySet {
    std::vector<CountryModeItem> Countries;
};
