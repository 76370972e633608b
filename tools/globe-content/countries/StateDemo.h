#pragma once
// The countries module's demo content made from CountryFacts: the rows of its sets (one per
// country with a flag picture), the marker places of its scene, the built-in flag pictures and
// the note about.txt naming every source with its licence and package version.
//
// Rows carry the fields the state category's documents name (demo-data/categories/state.json):
// asset, zh, en, officialZh, continent, showCountry, describeZh / describeEn (the overview),
// summaryZh / summaryEn, capitalZh, capitalEn, capital, location, area, population, language,
// timeChange, currency, cityC1 / cityJ1 ... cityC10 / cityJ10 (cities with a Chinese name), and
// for the markers latitude and longitude. A fact without a source is an empty field.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/globe-content/DemoDataReader.h"
#include "tools/globe-content/countries/CountryFacts.h"

class StateDemo {
public:
    struct Counts {
        int countries = 0;                  // in the sets (each has its flag)
        int withoutFlag = 0;                // left out of the module
        int withFacts = 0;                  // capital, population, languages or currency known
        int withCities = 0;                 // at least one city with a Chinese name
        int withMarker = 0;                 // an outline gave the marker's place
        int narrated = 0;                   // ShowCountry "true", narrated in both languages
        std::vector<std::string> flagless;  // "AQ 南极洲", ...
    };

    // The rows of the countries in `facts` order, those without a flag left out; the first
    // `narrated` rows get ShowCountry "true". A key seen before is left out and named in
    // `duplicates` (keys name markers, flags and clips, so two countries cannot share one).
    static std::vector<DemoDataReader::Fields> Rows(const std::vector<CountryFacts::Country>& facts,
                                                    int narrated, Counts& counts,
                                                    std::vector<std::string>& duplicates);

    // Every StateMarkers component of the scene document whose "places" is empty gets one place
    // per row with a marker position: "asset latitude longitude".
    static void FillMarkerPlaces(nlohmann::ordered_json& scene,
                                 const std::vector<DemoDataReader::Fields>& rows);

    // The flag picture of every country that has one, copied to `folder`/{key}.png (the built-in
    // "flag/{key}" images). False with `error` naming the file that failed.
    static bool WriteFlags(const std::vector<CountryFacts::Country>& facts, const std::string& folder,
                           int& written, std::string& error);

    // The note: sources, licences (the first "License:" of each package's copyright file) and
    // package versions (dpkg-query), then the counts.
    static std::string About(const Counts& counts);
};
