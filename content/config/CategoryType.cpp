/*
 * Keeps one ordered table pairing category keys with Chinese titles and answers both the key list
 * and the title lookup from it, so a new entry serves both and its position sets its place in the
 * list.
 */
#include "content/config/CategoryType.h"

#include <iterator>

namespace {

// Holds the key's address, which is valid even before that static string is constructed; a copy
// made during startup might not be.
struct Entry {
    const std::string* key;
    const char* chinese;
};

// Table order is the order of the download manager and the navigation bar.
const Entry kTable[] = {
    {&CategoryType::Aerospace, "航空航天"},       {&CategoryType::LanguageMap, "世界语言"},
    {&CategoryType::SeaAnimals, "海洋生物"},      {&CategoryType::AnimalPlants, "动物植物"},
    {&CategoryType::Satellite, "人造卫星"},       {&CategoryType::Dinosaur, "恐龙世界"},
    {&CategoryType::State, "世界国家"},           {&CategoryType::Buildings, "名胜建筑"},
    {&CategoryType::ContinentsSytem, "大洲大洋"}, {&CategoryType::NatureGeology, "自然地质"},
    {&CategoryType::OceanCurrent, "全球洋流"},    {&CategoryType::SolarSystem, "太阳系"},
    {&CategoryType::SunMoonSystem, "地月系统"},   {&CategoryType::Weather, "天气预报"},
    {&CategoryType::WeatherSystem, "天气现象"},   {&CategoryType::FamousPerson, "历史名人"},
    {&CategoryType::Universities, "著名学府"},    {&CategoryType::VR360, "全景世界"},
    {&CategoryType::VR360CN, "全景中国"},         {&CategoryType::PinTu, "地理拼图"},
    {&CategoryType::Exercises, "知识题库"},       {&CategoryType::OurPlanet, "地球家园"},
};

}  // namespace

std::vector<std::string> CategoryType::GetAllTypes() {
    std::vector<std::string> keys;
    keys.reserve(std::size(kTable));
    for (const Entry& e : kTable) keys.push_back(*e.key);
    return keys;
}

// Matches the key exactly, case included; an unknown category comes back unchanged, so a caller
// shows the raw key rather than nothing.
std::string CategoryType::ToChinese(const std::string& category) {
    for (const Entry& e : kTable)
        if (*e.key == category) return e.chinese;
    return category;
}
