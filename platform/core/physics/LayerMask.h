#pragma once
// Layers 0..31 with names, and masks with one bit per layer (bit 1 << layer). The built-in names are
// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"; a project names its own
// layers 8..31 with SetLayerName. The table lives in the engine, so each test starts from the built-ins.
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class DocumentContext;

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    static constexpr int kLayerCount = 32;
    static constexpr int kFirstUserLayer = 8;

    // -1 for a name no layer has.
    static int NameToLayer(const std::string& name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string> names);
    static int GetMask(const std::vector<std::string>& names);
    // Names a user layer (8..31); other indices are refused with an error.
    static bool SetLayerName(int layer, const std::string& name);

    static constexpr bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
    }
};

// Reads a mask from a document: an integer, or a list of layer names (an unknown name is an error).
bool ReadLayerMaskSetting(const nlohmann::json& j, int& mask, DocumentContext& ctx);
