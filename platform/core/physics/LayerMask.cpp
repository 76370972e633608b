/*
 * Translates between layer names and bit masks through one name table per engine. Table() fetches
 * that table on each lookup, so the name functions need a current engine. GetMask ignores unknown
 * names, while ReadLayerMaskSetting fails on them so that a typo in a document is reported.
 */
#include "platform/core/physics/LayerMask.h"

#include <array>

#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"

namespace {
struct LayerTable : EngineService {
    // Entries past the listed ones are empty strings, which marks them as unnamed.
    std::array<std::string, LayerMask::kLayerCount> names{"Default", "TransparentFX", "Ignore Raycast",
                                                          "",        "Water",         "UI"};
};

LayerTable& Table() {
    return Engine::Current().Service<LayerTable>();
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Without this check an empty name would match the first unnamed layer, 3.
    if (name.empty()) return -1;
    auto& names = Table().names;
    // If two layers share a name, the lower index is found.
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return "";
    return Table().names[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    return GetMask(std::vector<std::string>(names));
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    unsigned mask = 0;
    // The unsigned shift lets layer 31 use the top bit; the returned int is then negative.
    for (const auto& n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

bool LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < kFirstUserLayer || layer >= kLayerCount) {
        Debug::LogError("[LayerMask] layer " + std::to_string(layer) +
                        " is built in or out of range; user layers are 8..31");
        return false;
    }
    Table().names[layer] = name;
    return true;
}

bool ReadLayerMaskSetting(const nlohmann::json& j, int& mask, DocumentContext& ctx) {
    if (j.is_number_integer()) {
        mask = j.get<int>();
        return true;
    }
    if (!j.is_array()) return GLOBE_FAIL_TYPE("a layer mask (an integer or a list of layer names)");
    unsigned out = 0;
    for (const auto& e : j) {
        if (!e.is_string()) return GLOBE_FAIL_TYPE("a list of layer names");
        int layer = LayerMask::NameToLayer(e.get<std::string>());
        if (layer < 0) {
            ctx.Fail("no layer named '" + e.get<std::string>() + "'");
            return false;
        }
        out |= 1u << layer;
    }
    // The list is collected in a local first, so a bad entry leaves the caller's mask unchanged.
    mask = static_cast<int>(out);
    return true;
}
