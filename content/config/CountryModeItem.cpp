/*
 * Turns two text fields of a country record into typed answers, without changing the record or
 * reporting bad text: unknown input falls to false or to Asia.
 */
#include "content/config/CountryModeItem.h"

#include <utility>

#include "app/Utility.h"
#include "platform/core/AsciiCase.h"

bool CountryModeItem::IsShowCountry() const {
    // Not trimmed: only letter case is forgiven.
    return EqualsIgnoreCase(ShowCountry, "true");
}

StateLocationType CountryModeItem::IsStateLocationType() const {
    static constexpr std::pair<const char*, StateLocationType> kMap[] = {
        {"亚洲", StateLocationType::YaZhou},       {"欧洲", StateLocationType::OuZhou},
        {"非洲", StateLocationType::FeiZhou},      {"北美洲", StateLocationType::BeiMeiZhou},
        {"南美洲", StateLocationType::NanMeiZhou}, {"大洋洲", StateLocationType::DaYangZhou},
        {"南极洲", StateLocationType::NanJiZhou},
    };
    // Blanks go from the ends only, so ' 欧洲 ' gives OuZhou, but '欧 洲' matches no row and ends as
    // YaZhou.
    std::string location = Utility::Trim(Location);
    for (auto& [name, type] : kMap)
        if (location == name) return type;
    return StateLocationType::YaZhou;
}
