/*
 * Assigns the built-in day and night textures to the globe's materials, skipping null entries and
 * materials beyond the second.
 */
#include "ar/virtualglobe/GlobeMaps.h"

#include "framework/Debuger.h"
#include "platform/core/render/Material.h"
#include "platform/resources/Resources.h"

std::shared_ptr<Texture2D> GlobeMaps::Load(const std::string& name) {
    auto texture = Resources::Load<Texture2D>(name);
    // insert reports true only for a new name, so repeated misses stay silent; a texture that
    // loads is never recorded.
    if (!texture && Engine::Current().Service<GlobeMapsState>().reported.insert(name).second)
        Debuger::LogError("GlobeMaps: the built-in texture '" + name +
                          "' is missing; the globe draws its plain colour");
    return texture;
}

void GlobeMaps::LoadMapImage(const std::vector<std::shared_ptr<Material>>& materials) {
    if (materials.empty()) return;
    if (materials.size() == 1) {
        if (materials[0]) materials[0]->mainTexture = Load(kDayMap);
        return;
    }
    if (materials[1]) materials[1]->mainTexture = Load(kDayMap);
    if (materials[0]) materials[0]->mainTexture = Load(kNightMap);
}
