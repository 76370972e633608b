// The product tables of the globe editions: one place for every code, name and built-in dataset.
#include <vector>

#include "ar/ARDataManager.h"

namespace {

struct BuiltinEdition {
    const char* code;
    const char* name;
    const char* dataset;
    const char* legacyDataset;  // what older versions stored instead of the code, or null
};

const BuiltinEdition kBuiltinEditions[] = {
    {"HLQ", "示范球", "DemoGlobe_OT", "DemoGlobe_v1"},
    {"DQY", "经典地球仪", "Globe32_OT", "Globe32"},
    {"ZZQ", "政区地球仪", "PoliticalGlobe_OT", "PoliticalGlobe"},
    {"DXQ", "地形地球仪", "TerrainGlobe_OT", nullptr},
    {"XKQ", "星空地球仪", "StarGlobe_OT", nullptr},
    {"YWQ", "英文地球仪", "EnglishGlobe_OT", nullptr},
};

// Editions whose data is downloaded; their display name is the code itself.
std::vector<std::string> ProductCodes() {
    std::vector<std::string> codes;
    auto series = [&codes](const char* prefix, int first, int count) {
        for (int i = 0; i < count; ++i) {
            // Appended piece by piece: GCC 12 misreads `prefix + std::to_string(n)` (-Wrestrict).
            std::string code = prefix;
            code.append(std::to_string(first + i)).append("AR");
            codes.push_back(std::move(code));
        }
    };
    series("M", 7001, 20);  // M7001AR .. M7020AR
    series("K", 3201, 15);  // K3201AR .. K3215AR
    series("QK", 560, 12);  // QK560AR .. QK571AR
    series("D", 2801, 12);  // D2801AR .. D2812AR
    return codes;
}

}  // namespace

const std::map<std::string, std::string>& ARDataManager::SKUMap() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> m;
        for (const BuiltinEdition& e : kBuiltinEditions) {
            m[e.code] = e.name;
            m[e.dataset] = e.name;
            if (e.legacyDataset) m[e.legacyDataset] = e.name;
        }
        for (const std::string& code : ProductCodes()) m[code] = code;
        return m;
    }();
    return table;
}

const std::map<std::string, std::string>& ARDataManager::BuiltinMap() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> m;
        for (const BuiltinEdition& e : kBuiltinEditions) {
            m[e.code] = e.dataset;
            m[e.dataset] = e.dataset;
            if (e.legacyDataset) m[e.legacyDataset] = e.legacyDataset;
        }
        return m;
    }();
    return table;
}

const std::map<std::string, std::string>& ARDataManager::SkuMap() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> m;
        for (const BuiltinEdition& e : kBuiltinEditions) {
            m[e.dataset] = e.code;
            if (e.legacyDataset) m[e.legacyDataset] = e.code;
        }
        return m;
    }();
    return table;
}
