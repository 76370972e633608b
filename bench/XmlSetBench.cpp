// Reading a configuration set into its records, against parsing the same text with pugixml
// alone (the floor: what the mapping adds is the difference). Goal: >= 100 MB/s for BM_XmlSet.
#include <benchmark/benchmark.h>

#include <string>

#include <pugixml.hpp>

#include "content/config/CountrySetXml.h"
#include "content/config/XmlSerializerHelper.h"

namespace {

// A country set of about `bytes` bytes, every field filled, Chinese and English text mixed.
std::string GenerateCountrySet(size_t bytes) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CountrySet xmlns:xsi=\"http://www.w3.org/2001/"
        "XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <Countries>\n";
    static const char* kContinents[] = {"亚洲", "欧洲", "非洲", "北美洲", "南美洲", "大洋洲", "南极洲"};
    // The size is tested before a record is added, so no record is ever cut: the text passes
    // `bytes` by at most one country, plus the closing tags.
    for (int i = 0; xml.size() < bytes; ++i) {
        std::string n = std::to_string(i);
        // The fields vary with `i`: country 3 gets 北美洲 and ShowCountry false (3 % 3 is 0), country
        // 7 starts the continents over with 亚洲 and gets true (7 % 3 is 1).
        xml += "    <Country id=\"" + n + "\">\n      <Chinese>国家" + n +
               "</Chinese>\n      <Chinese_PinYin />\n" + "      <English>Country " + n +
               "</English>\n      <AssetName>country" + n + "</AssetName>\n" +
               "      <Describe>这个国家位于" + kContinents[i % 7] +
               "，首都是一座历史悠久的城市，人口众多，物产丰富。The capital is an old city &amp; a "
               "port.</Describe>\n" +
               "      <Describe_PinYin />\n      <ShowCountry>" + (i % 3 ? "true" : "false") +
               "</ShowCountry>\n" + "      <Location>" + kContinents[i % 7] +
               "</Location>\n      <Dress>传统服饰" + n + "</Dress>\n" + "      <Food>特色美食" + n +
               "</Food>\n      <Attraction>著名景点" + n + "</Attraction>\n    </Country>\n";
    }
    xml += "  </Countries>\n</CountrySet>\n";
    return xml;
}

const std::string& FiveMegabytes() {
    // Built once, on the first call, and shared after that: 5u << 20 is 5,242,880 bytes. Both
    // benchmarks must read this same text for their rates to be comparable, and both fetch it
    // before their timed loop.
    static const std::string text = GenerateCountrySet(5u << 20);
    return text;
}

void BM_XmlSet(benchmark::State& state) {
    const std::string& text = FiveMegabytes();
    size_t countries = 0;
    for (auto _ : state) {
        // The set lives inside the loop, so freeing its records is timed along with reading them.
        auto set = XmlSerializerHelper::Deserialize<CountrySet>(text);
        if (!set) {
            state.SkipWithError("the generated set does not read");
            return;
        }
        countries = set->Countries.size();
        benchmark::DoNotOptimize(set);
    }
    // Iterations times text size lets the library print bytes per second, the figure the goal is
    // set in.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["countries"] = static_cast<double>(countries);
}
BENCHMARK(BM_XmlSet)->Unit(benchmark::kMillisecond);

void BM_XmlSetParseOnly(benchmark::State& state) {
    const std::string& text = FiveMegabytes();
    for (auto _ : state) {
        // A new document each time, so its teardown is timed as in BM_XmlSet. load_buffer parses a
        // copy and leaves the shared text unchanged.
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XmlSetParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace
