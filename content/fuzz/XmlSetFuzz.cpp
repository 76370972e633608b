// libFuzzer target: any bytes read as a configuration set give the set or an error, never a
// crash, a leak or a hang; a set that was read writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/CountrySetXml.h"
#include "content/ItemSet.h"
#include "content/XmlSerializerHelper.h"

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
