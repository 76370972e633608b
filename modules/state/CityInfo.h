#pragma once
// One row of the city list.
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Text;

class CityInfo : public Component {
    GLOBE_COMPONENT(CityInfo)
public:
    Ref<Text> CityEnglishName;

    // Sets the row's text unless `englishName` is empty.
    void Init(const std::string& englishName);
};
