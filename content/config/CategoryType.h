#pragma once
// The module categories: each key names a module, begins its bundle names and keys its stored
// downloaded flag.
#include <string>
#include <vector>

class CategoryType {
public:
    inline static const std::string Aerospace = "aerospace";
    inline static const std::string LanguageMap = "languagemap";
    inline static const std::string SeaAnimals = "seaanimals";
    inline static const std::string AnimalPlants = "plantandanimalsystem";
    inline static const std::string Satellite = "satellite";
    inline static const std::string Dinosaur = "dinosaur";
    inline static const std::string State = "state";
    inline static const std::string Buildings = "buildings";
    inline static const std::string ContinentsSytem = "continents";
    inline static const std::string NatureGeology = "naturegeology";
    inline static const std::string OceanCurrent = "oceancurrent";
    inline static const std::string SolarSystem = "solarsystem";
    inline static const std::string SunMoonSystem = "sunmoonsystem";
    inline static const std::string Weather = "weather";
    inline static const std::string WeatherSystem = "weathersystem";
    inline static const std::string FamousPerson = "famousperson";
    inline static const std::string Universities = "universities";
    inline static const std::string VR360 = "vr360";
    inline static const std::string VR360CN = "vr360cn";
    inline static const std::string PinTu = "pintu";
    inline static const std::string Exercises = "exercises";
    inline static const std::string OurPlanet = "ourplanet";
    // The trade routes module: a key, but not in the table below nor translated.
    inline static const std::string OBOR = "obor";

    // The 22 keys of the table, in table order (a new list each call).
    static std::vector<std::string> GetAllTypes();
    // The display name; the key unchanged when it is not in the table (so no key gives no name).
    static std::string ToChinese(const std::string& category);
};
