// Line breaking of a long description, against its baseline in the same run:
//   BM_ChineseTextFix   ChineseTextAjuster.Fix on a 2,000-character Chinese/Latin text in a
//                       600-pixel-wide Text at size 24 (goal: under 2 ms and at most 8x the baseline),
//   BM_PlainLayout      one plain layout pass of the same text at the same width: what the Text does
//                       when its text changes (decode, break into lines).
// The text is iso-codes' country names, each Chinese name followed by the English one and the code
// in brackets, so it has full-width punctuation, Latin words longer than a line and numbers.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchEngine.h"
#include "framework/text/ChineseTextAjuster.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Utf8.h"
#include "testing/TextObject.h"
#include "tools/globe-content/CountryListReader.h"
#include "tools/globe-content/MessageCatalogueReader.h"

namespace {

constexpr size_t kChars = 2000;
constexpr float kWidth = 600;
constexpr int kFontSize = 24;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Empty when iso-codes is not installed.
std::string Description() {
    const std::string json = "/usr/share/iso-codes/json/iso_3166-1.json";
    const std::string mo = "/usr/share/locale/zh_CN/LC_MESSAGES/iso_3166-1.mo";
    std::map<std::string, std::string> zh;
    std::vector<CountryListReader::Country> countries;
    std::string error;
    if (!MessageCatalogueReader::Parse(ReadFile(mo), mo, zh, error) ||
        !CountryListReader::Read(ReadFile(json), json, zh, {}, countries, error))
        return "";
    std::u32string text;
    for (size_t i = 0; text.size() < kChars && !countries.empty(); ++i) {
        const CountryListReader::Country& c = countries[i % countries.size()];
        text += Utf8::Decode(c.chinese + "（" + c.english + " " + c.alpha2 + "），");
    }
    text.resize(kChars);
    return Utf8::Encode(text);
}

void BM_ChineseTextFix(benchmark::State& state) {
    auto engine = MakeBenchEngine();
    std::string description = Description();
    if (description.empty()) return state.SkipWithError("iso-codes is not installed");
    Text* text = MakeTextObject(kWidth, kFontSize, description);
    auto* adjuster = text->gameObject()->AddComponent<ChineseTextAjuster>();
    for (auto _ : state) {
        text->text = description;
        benchmark::DoNotOptimize(adjuster->Fix(text));
    }
    state.counters["lines"] = static_cast<double>(text->lineCount());
}
BENCHMARK(BM_ChineseTextFix)->Unit(benchmark::kMicrosecond);

void BM_PlainLayout(benchmark::State& state) {
    auto engine = MakeBenchEngine();
    std::string description = Description();
    if (description.empty()) return state.SkipWithError("iso-codes is not installed");
    Text* text = MakeTextObject(kWidth, kFontSize, description);
    std::shared_ptr<TextLayout> layout = TextLayout::Current();
    for (auto _ : state)
        benchmark::DoNotOptimize(layout->BreakLines(Utf8::Decode(text->text), kWidth, nullptr, kFontSize));
    state.counters["lines"] = static_cast<double>(text->lineCount());
}
BENCHMARK(BM_PlainLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
