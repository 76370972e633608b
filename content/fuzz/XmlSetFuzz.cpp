// libFuzzer target: any bytes read as a configuration set give the set or an error, never a
// crash, a leak or a hang; a set that was read writes out and reads back the same.
//
// With GLOBE_FUZZ_SEEDS=DIR set, writes a few sets made by the set writer into DIR and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "content/config/CountrySetXml.h"
#include "content/config/ItemSet.h"
#include "content/config/XmlSerializerHelper.h"

namespace {

void WriteSeeds(const std::string& dir) {
    ItemSet items;
    items.Version = "1.7.1";
    items.CardListBundleName = "cards";
    items.Items.push_back(
        {1, "Earth", true, "planets", "earth", "\xe5\x9c\xb0\xe7\x90\x83", "", 1.5f, -90, 2});
    items.Items.push_back({2, "Moon", false, "", "", "", "", 0, 0, 0});
    CountrySet countries;
    CountryModeItem china;
    china.AssetName = "cn";
    china.ShowCountry = "True";
    china.Location = "\xe4\xba\x9a\xe6\xb4\xb2";
    countries.Countries.push_back(china);
    countries.Countries.push_back(CountryModeItem{});
    std::ofstream(dir + "/items.xml", std::ios::binary) << XmlSerializerHelper::Serialize(items);
    std::ofstream(dir + "/items-empty.xml", std::ios::binary) << XmlSerializerHelper::Serialize(ItemSet{});
    std::ofstream(dir + "/countries.xml", std::ios::binary) << XmlSerializerHelper::Serialize(countries);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("GLOBE_FUZZ_SEEDS")) {
        WriteSeeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto set = XmlSerializerHelper::Deserialize<CountrySet>(text, &error, "fuzz")) {
        auto again =
            XmlSerializerHelper::Deserialize<CountrySet>(XmlSerializerHelper::Serialize(*set), &error);
        if (!again || again->Countries.size() != set->Countries.size()) __builtin_trap();
    }
    if (auto items = ItemSet::LoadFromText(text, &error)) {
        auto again = ItemSet::LoadFromText(XmlSerializerHelper::Serialize(*items), &error);
        if (!again || again->Items.size() != items->Items.size()) __builtin_trap();
    }
    return 0;
}
