#pragma once
// The built-in pictures of the globe surface: "texture/maps" (day) and "texture/mapn" (night). A
// surface has two materials; material 1 draws the day map and material 0 the night map under it.
// A picture that is missing is reported once per run and its material draws its plain colour.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class Material;
class Texture2D;

class GlobeMaps {
public:
    static constexpr const char* kDayMap = "texture/maps";
    static constexpr const char* kNightMap = "texture/mapn";

    // Material 1 gets the day map and material 0 the night map as main texture; a surface with a
    // single material gets the day map, so it still looks like the Earth.
    static void LoadMapImage(const std::vector<std::shared_ptr<Material>>& materials);
    // The built-in texture; null, and logged the first time, when it is missing.
    static std::shared_ptr<Texture2D> Load(const std::string& name);
};

// Per-engine state behind GlobeMaps: the names already reported missing.
struct GlobeMapsState : EngineService {
    std::set<std::string> reported;
};
