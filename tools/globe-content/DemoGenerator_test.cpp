/*
 * Checks the demo generator from its input formats through to packed content read back as the app
 * would. The format tests build gettext catalogues in memory and hand them to the catalogue
 * reader. The fixture tests run Generate on small written inputs, and two of them pass the
 * resulting source tree to ContentPacker and open what comes out, so Generate has to succeed
 * before Pack has anything to read. Other tests compare whole trees byte for byte or expect a
 * refusal with a telling message. The last one uses the installed Debian data and skips when a
 * required file is absent.
 */
#include "tools/globe-content/DemoGenerator.h"
#include "tools/globe-content/puzzle/GameContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "content/config/CountrySetXml.h"
#include "content/config/ItemSet.h"
#include "content/config/XmlSerializerHelper.h"
#include "platform/audio/AudioClip.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleReader.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/runtime/Runtime.h"
#include "platform/tracking/DatasetReader.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"
#include "tools/globe-content/ContentPacker.h"
#include "tools/globe-content/MessageCatalogueReader.h"
#include "tools/globe-content/TrackingPackage.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Maps each regular file's path, relative to root and with forward slashes, to its bytes, so trees
// under different roots compare with ==. Directories are not recorded: an additional empty folder
// would go unnoticed.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[e.path().lexically_relative(root).generic_string()] = ReadFile(e.path());
    return out;
}

// Appends v byte by byte through shifts, so the result does not depend on the host's byte order.
// 0x950412DE comes out as 95 04 12 DE when big is set, else as DE 12 04 95.
void PutU32(std::string& out, uint32_t v, bool big) {
    for (int i = 0; i < 4; ++i) {
        int shift = big ? 24 - 8 * i : 8 * i;
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

// A gettext catalogue as msgfmt lays it out: header, the two tables, then the strings.
std::string BuildMo(const std::vector<std::pair<std::string, std::string>>& entries, bool big) {
    // Offsets count from the start of the file. The header is seven 32-bit words, 28 bytes, and
    // each table takes 8 bytes per entry, a length and an offset. One entry therefore puts the
    // originals at 28, the translations at 36 and the strings at 44.
    uint32_t n = static_cast<uint32_t>(entries.size());
    uint32_t originals = 28, translations = originals + 8 * n;
    uint32_t strings = translations + 8 * n;
    std::string head, tables, pool;
    PutU32(head, 0x950412DEu, big);
    PutU32(head, 0, big);
    PutU32(head, n, big);
    PutU32(head, originals, big);
    PutU32(head, translations, big);
    // Hash table size and offset, both zero: there is no hash table, so a reader has to work from
    // the two string tables.
    PutU32(head, 0, big);
    PutU32(head, 0, big);
    std::string idTable, strTable;
    // The first pass stores all ids, the second all translations, in one pool. With the single
    // entry Japan/日本 the id lands at 44 and, after its 5 bytes and the NUL, the translation at 50;
    // the file ends at 57.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [id, str] : entries) {
            const std::string& s = pass == 0 ? id : str;
            // The length leaves out the closing NUL added below but counts NULs inside the string,
            // which is how plural forms survive.
            PutU32(pass == 0 ? idTable : strTable, static_cast<uint32_t>(s.size()), big);
            // Must be taken before the string is appended, while pool.size() still marks where it
            // will start.
            PutU32(pass == 0 ? idTable : strTable, static_cast<uint32_t>(strings + pool.size()), big);
            pool += s;
            pool += '\0';
        }
    // This order has to match the offsets worked out at the top; moving a part would leave each
    // table entry pointing at the wrong bytes.
    return head + idTable + strTable + pool;
}

// Small stand-ins for the Debian files, so the generator runs the same everywhere.
struct FakeInputs {
    explicit FakeInputs(const fs::path& dir) {
        // The entries differ on purpose. KR has a common name beside its formal one, JP has only a
        // name, and ZZ has neither a translation in the catalogue below nor a flag picture. The
        // order is not the one expected later, so the tests can see the sorting.
        json iso = {{"3166-1",
                     {{{"alpha_2", "FR"}, {"name", "France"}, {"official_name", "French Republic"}},
                      {{"alpha_2", "CN"}, {"name", "China"}, {"official_name", "People's Republic of China"}},
                      {{"alpha_2", "KR"}, {"name", "Korea, Republic of"}, {"common_name", "South Korea"}},
                      {{"alpha_2", "JP"}, {"name", "Japan"}},
                      {{"alpha_2", "ZZ"}, {"name", "Nowhere Land"}}}}};
        options.isoCodesJson = (dir / "iso.json").string();
        WriteFile(options.isoCodesJson, iso.dump());
        options.isoCodesZh = (dir / "zh.mo").string();
        WriteFile(options.isoCodesZh, BuildMo({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                               {"China", "中国"},
                                               {"France", "法国"},
                                               {"French Republic", "法兰西共和国"},
                                               {"Japan", "日本"},
                                               {"South Korea", "韩国"}},
                                              false));
        options.zone1970 = (dir / "zone1970.tab").string();
        // Covers the variations of the real table: two zones for one country, a zone shared with
        // MC, which the country list above lacks, and both coordinate forms. +4852+00220 is
        // degrees and minutes, 48°52' N 2°20' E; Tokyo's +353916 adds seconds.
        WriteFile(options.zone1970,
                  "# comment\n"
                  "CN\t+3114+12128\tAsia/Shanghai\tBeijing Time\n"
                  "CN\t+4348+08735\tAsia/Urumqi\n"
                  "FR,MC\t+4852+00220\tEurope/Paris\n"
                  "JP\t+353916+1394441\tAsia/Tokyo\n"
                  "KR\t+3733+12658\tAsia/Seoul\n");
        options.zoneTab = "";
        options.font = (dir / "demo.ttf").string();
        // Generate accepts this text, so it does not check that the font is one. The file still
        // has to exist: a missing font makes Generate fail, as a later test expects.
        WriteFile(options.font, "not really a font");
        options.voices = false;
        // Matters even with voices off: the subset test expects China, first in the set, to be
        // shown as a full country and France, third, not to be.
        options.voiceItems = 2;
    }
    // Holds no output folder yet; each test sets one before calling Generate.
    DemoGenerator::Options options;
};

}  // namespace

// Parse is given no byte order, so it has to recognise it from the magic number at the start of
// the file.
TEST(DemoGeneratorFormats, MessageCatalogueInBothByteOrders) {
    // "flag\x04" and "China" are joined at run time because C is a hex digit: in one literal the
    // escape would swallow it. The plural strings pass their lengths, 6+1+7=14 and 3+1+6=10 bytes,
    // since a plain C string would end at the inner NUL.
    std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Project-Id-Version: x\n"},
        {"Japan", "日本"},
        {std::string("flag\x04") + "China", "中国"},                        // a context is dropped
        {std::string("island\0islands", 14), std::string("岛\0岛屿", 10)},  // plural forms: the first
    };
    for (bool big : {false, true}) {
        // Fresh for each byte order, so entries read in the first round cannot satisfy the checks
        // of the second.
        std::map<std::string, std::string> out;
        std::string error;
        ASSERT_TRUE(MessageCatalogueReader::Parse(BuildMo(entries, big), "t.mo", out, error)) << error;
        EXPECT_EQ(out.size(), 3u) << "the header entry is skipped";
        EXPECT_EQ(out["Japan"], "日本");
        EXPECT_EQ(out["China"], "中国");
        EXPECT_EQ(out["island"], "岛");
    }
}

TEST(DemoGeneratorFormats, BrokenMessageCataloguesNameTheFile) {
    std::string good = BuildMo({{"Japan", "日本"}}, false);
    std::string outside = good;
    // Byte 28+4 is the low byte of the little-endian offset, after the 4-byte length. It turns 44
    // into 127, while the whole file has 57 bytes.
    outside[28 + 4] = '\x7F';  // the first string's offset far past the end
    // Each case pairs damaged bytes with words the error must contain. The last one drops 4 bytes
    // because the final byte is only a terminator: 53 remain, and the translation at 50 needs 6,
    // so the string itself is cut.
    const std::pair<std::string, std::string> cases[] = {
        {"", "too short"},
        {std::string("\x01\x02\x03\x04", 4) + good.substr(4), "bad magic"},
        {good.substr(0, 12), "header cut short"},
        {outside, "points outside"},
        {good.substr(0, good.size() - 4), "points outside"},
    };
    for (const auto& [bytes, what] : cases) {
        std::map<std::string, std::string> out;
        std::string error;
        EXPECT_FALSE(MessageCatalogueReader::Parse(bytes, "broken.mo", out, error)) << what;
        EXPECT_NE(error.find("broken.mo"), std::string::npos) << error;
        EXPECT_NE(error.find(what), std::string::npos) << error;
    }
}

// SunMoonSystem cannot be had by capitalising the key's first letter, so such names need a stored
// spelling. An unknown key comes back unchanged.
TEST(DemoGeneratorFormats, SceneNames) {
    EXPECT_EQ(DemoGenerator::SceneNameFor("state"), "State");
    EXPECT_EQ(DemoGenerator::SceneNameFor("sunmoonsystem"), "SunMoonSystem");
    EXPECT_EQ(DemoGenerator::SceneNameFor("dinosaur"), "Dinosaur");
    EXPECT_EQ(DemoGenerator::SceneNameFor("nosuchmodule"), "nosuchmodule");
}

// googletest constructs the fixture anew for each test, so each has its own TempDir member to hold
// names such as "in" and "src".
class DemoGeneratorTest : public EngineFixture {
protected:
    TempDir temp;
    // Only forms the path; nothing is created on disk.
    fs::path Dir(const char* name) const { return fs::path(temp.path) / name; }
};

TEST_F(DemoGeneratorTest, SubsetPacksAndItsSetsParse) {
    FakeInputs inputs(Dir("in"));
    inputs.options.output = Dir("src").string();
    DemoGenerator generator;
    std::string error;
    ASSERT_TRUE(generator.Generate(inputs.options, error)) << error;

    // Real names, the translations where there are some, featured countries first.
    ASSERT_EQ(generator.countries().size(), 5u);
    // The list file has the order FR, CN, KR, JP, ZZ, so China and Japan at the front show that
    // the generator reorders it.
    EXPECT_EQ(generator.countries()[0].alpha2, "CN");
    EXPECT_EQ(generator.countries()[1].alpha2, "JP");

    ContentPacker packer;
    ContentPacker::Options pack;
    pack.source = inputs.options.output;
    pack.output = Dir("out").string();
    ASSERT_TRUE(packer.Pack(pack, error)) << error;
    fs::path platform = Dir("out") / "QKAR" / "Android";

    // Every category, obor included, with its six bundles and the shared ones.
    std::string moduleList;
    {
        auto reader = BundleReader::OpenFile((platform / "ab-manifest").string(), error);
        ASSERT_TRUE(reader) << error;
        const BundleEntry* entry = reader->Find("manifest");
        ASSERT_TRUE(entry);
        ASSERT_TRUE(reader->Read(*entry, moduleList, error)) << error;
    }
    // With exceptions turned off, bad JSON gives a discarded value that is no object, so the next
    // check fails and prints the text instead of throwing.
    json list = json::parse(moduleList, nullptr, false);
    ASSERT_TRUE(list.is_object()) << moduleList;
    EXPECT_EQ(list["minialVersion"], "1.7.1");
    ASSERT_EQ(list["categories"].size(), 23u);
    // The first and last of the 23 entries pin both ends of the category order.
    EXPECT_EQ(list["categories"][0]["category"], "aerospace");
    EXPECT_EQ(list["categories"][22]["category"], "obor");
    for (const auto& category : list["categories"]) {
        // The usual nine, and the learning games' own voice and picture bundles.
        size_t extra = GameContent::ExtraBundles(category["category"].get<std::string>()).size();
        ASSERT_EQ(category["items"].size(), 9u + extra) << category.dump();
        for (const auto& item : category["items"]) {
            EXPECT_GT(item["size"].get<uint64_t>(), 0u) << item.dump();
            EXPECT_TRUE(fs::exists(platform / item["name"].get<std::string>())) << item.dump();
        }
    }

    // Uses EXPECT because a fatal ASSERT returns without a value, which a lambda returning a
    // bundle cannot do. Callers must therefore check the result before using it.
    auto bundle = [&](const std::string& name) {
        auto b = AssetBundle::LoadFromFile((platform / name).string(), 0, &error);
        EXPECT_TRUE(b) << name << ": " << error;
        return b;
    };

    // The country set reads with the app's own reader.
    auto stateData = bundle("state-data");
    ASSERT_TRUE(stateData);
    auto text = stateData->LoadAsset<TextAsset>("ConfigCountrySet");
    ASSERT_TRUE(text);
    auto countries = XmlSerializerHelper::Deserialize<CountrySet>(text->text, &error, "ConfigCountrySet");
    ASSERT_TRUE(countries) << error;
    // The countries module takes the countries with a flag picture: "ZZ" has none.
    ASSERT_EQ(countries->Countries.size(), 4u);
    const CountryModeItem& china = countries->Countries[0];
    EXPECT_EQ(china.Chinese, "中国");
    EXPECT_EQ(china.English, "China");
    EXPECT_EQ(china.AssetName, "china");
    EXPECT_EQ(china.id, 1);
    EXPECT_EQ(china.IsStateLocationType(), StateLocationType::YaZhou);
    EXPECT_TRUE(china.IsShowCountry());
    // France follows China and Japan, so it lies just beyond the two items allowed by voiceItems.
    const CountryModeItem& france = countries->Countries[2];
    EXPECT_EQ(france.Chinese, "法国");
    EXPECT_EQ(france.IsStateLocationType(), StateLocationType::OuZhou);
    EXPECT_FALSE(france.IsShowCountry()) << "only the narrated countries have full content";
    // Comes from the common name "South Korea", lower-cased without its space, and not from
    // "Korea, Republic of". The same common name is the catalogue key that leads to 韩国.
    EXPECT_EQ(countries->Countries[3].AssetName, "southkorea");
    EXPECT_EQ(countries->Countries[3].Chinese, "韩国");

    // The generic item lists read too.
    auto pintu = bundle("pintu-data");
    ASSERT_TRUE(pintu);
    auto items = ItemSet::LoadFromText(pintu->LoadAsset<TextAsset>("ConfigPinTuSet")->text, &error);
    ASSERT_TRUE(items) << error;
    ASSERT_FALSE(items->Items.empty());
    EXPECT_EQ(items->Items[0].AssetName, "china");
    EXPECT_EQ(items->CardListBundleName, "pintu-models");

    // A stand-in model instantiates as a coloured primitive named for its item.
    auto models = bundle("dinosaur-models");
    ASSERT_TRUE(models);
    auto model = models->LoadAsset<TemplateAsset>("tyrannosaurus");
    ASSERT_TRUE(model);
    GameObject* go = Instantiate(model);
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name, "tyrannosaurus");
    EXPECT_TRUE(go->transform()->Find("model"));

    // A module's own scene document loads by its scene name; one without a document gets the
    // placeholder scene with the back button and its title.
    auto scene = bundle("state-scene");
    ASSERT_TRUE(scene);
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("State", LoadSceneMode::Single, &error)) << error;
    StepFrames(1);
    EXPECT_TRUE(Find("Canvas/Bar/GetBack"));
    auto placeholder = bundle("weather-scene");
    ASSERT_TRUE(placeholder);
    // Both scenes have an object at Canvas/Bar/GetBack, so the check after this load means
    // something only if Single mode has removed the State scene.
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Weather", LoadSceneMode::Single, &error)) << error;
    StepFrames(1);
    EXPECT_TRUE(Find("Canvas/Bar/GetBack"));
    GameObject* title = Find("Canvas/Title");
    ASSERT_TRUE(title);
    ASSERT_TRUE(title->GetComponent<Text>());
    EXPECT_EQ(title->GetComponent<Text>()->text, "天气预报");
}

// Follows the edition from the generated source through the packed .k file to its three sections:
// placement JSON, dataset XML and dataset data.
TEST_F(DemoGeneratorTest, PackedDemoHoldsTheDownloadableEdition) {
    FakeInputs inputs(Dir("in"));
    inputs.options.output = Dir("src").string();
    DemoGenerator generator;
    std::string error;
    ASSERT_TRUE(generator.Generate(inputs.options, error)) << error;
    ContentPacker packer;
    ContentPacker::Options pack;
    pack.source = inputs.options.output;
    pack.output = Dir("out").string();
    ASSERT_TRUE(packer.Pack(pack, error)) << error;

    TrackingPackage::Sections sections;
    ASSERT_TRUE(TrackingPackage::Decode(ReadFile(Dir("out") / "QKAR/Data/M7001AR.k"), sections, error))
        << error;
    EXPECT_TRUE(TrackingPackage::CheckPlacement(sections.json, "app.json", error)) << error;

    // Unpacked as the app does, the dataset is well-formed and names the targets the placement
    // data places content on, for module scenes the demo really has.
    fs::path unpacked = Dir("unpacked");
    fs::create_directories(unpacked);
    // Read below is given only the XML's path, so both dataset files go into one folder under the
    // same stem.
    WriteFile(unpacked / "app.xml", sections.xml);
    WriteFile(unpacked / "app.dat", sections.dat);
    TrackingDataset dataset;
    ASSERT_TRUE(DatasetReader::Read((unpacked / "app.xml").string(), dataset, error)) << error;
    // The edition is printed with the political globe's picture: its points are the built-in
    // PoliticalGlobe's, with descriptors.
    EXPECT_EQ(dataset.descriptorKind, DescriptorKind::Orb);
    EXPECT_EQ(sections.dat, ReadFile(fs::path(DefaultResourcesPath()) / "TrackingData/PoliticalGlobe.dat"));
    // The placement data refers to targets by name. Collecting the dataset's names first lets each
    // item's trackerName be checked against them.
    std::set<std::string> targets;
    for (const TrackingTarget& t : dataset.targets) targets.insert(t.name);
    json placement = json::parse(sections.json);
    std::set<std::string> modules;
    for (const json& item : placement["items"]) {
        EXPECT_TRUE(targets.count(item["trackerName"].get<std::string>())) << item.dump();
        // Accepts scales from 0.5 to 1.5.
        EXPECT_NEAR(item["scale"].get<double>(), 1.0, 0.5);
        EXPECT_GT(item["lookLength"].get<double>(), 100);
        modules.insert(item["module"].get<std::string>());
    }
    // Ties three names together: the category state must give the scene State, which must appear
    // as a module in the placement data and exist as src/state-scene/State.json.
    for (const char* category : {"state", "dinosaur", "solarsystem", "plantandanimalsystem"}) {
        std::string scene = DemoGenerator::SceneNameFor(category);
        EXPECT_TRUE(modules.count(scene)) << scene;
        EXPECT_TRUE(fs::exists(Dir("src") / (std::string(category) + "-scene") / (scene + ".json"))) << scene;
    }
}

TEST_F(DemoGeneratorTest, SameInputsGiveTheSameBytes) {
    FakeInputs inputs(Dir("in"));
    std::string error;
    // One generator serves all three runs, so results kept from an earlier Generate must not
    // affect the files of the next. Using two folders also shows that the output path does not end
    // up in any file.
    DemoGenerator generator;
    inputs.options.output = Dir("a").string();
    ASSERT_TRUE(generator.Generate(inputs.options, error)) << error;
    inputs.options.output = Dir("b").string();
    ASSERT_TRUE(generator.Generate(inputs.options, error)) << error;
    auto a = Tree(Dir("a"));
    EXPECT_EQ(a, Tree(Dir("b")));
    // Guards the comparison above, which two empty trees would pass as well.
    EXPECT_GT(a.size(), 100u);

    // Running again over its own output clears what an earlier, larger run left behind.
    WriteFile(Dir("a") / "dinosaur-models" / "leftover.json", "{}");
    // The folder is no longer empty, so clearing it depends on the marker file from the first run.
    // Tree b is untouched and serves as the reference.
    inputs.options.output = Dir("a").string();
    ASSERT_TRUE(generator.Generate(inputs.options, error)) << error;
    EXPECT_EQ(Tree(Dir("a")), Tree(Dir("b")));
}

TEST_F(DemoGeneratorTest, RefusesToClearAForeignFolderAndNamesBadInputs) {
    FakeInputs inputs(Dir("in"));
    std::string error;
    DemoGenerator generator;

    // A folder with a file but no marker: Generate must fail before it removes anything, which the
    // unchanged note confirms.
    WriteFile(Dir("mine") / "notes.txt", "keep me");
    inputs.options.output = Dir("mine").string();
    EXPECT_FALSE(generator.Generate(inputs.options, error));
    EXPECT_NE(error.find("refusing"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(Dir("mine") / "notes.txt"), "keep me");

    inputs.options.output = Dir("src").string();
    WriteFile(inputs.options.isoCodesJson, "[1, 2");
    EXPECT_FALSE(generator.Generate(inputs.options, error));
    EXPECT_NE(error.find("iso.json: not a country list"), std::string::npos) << error;

    // New inputs in another folder, because the country list of the first set has just been
    // overwritten with broken JSON and would fail before the font could be judged.
    FakeInputs fresh(Dir("in2"));
    fresh.options.output = Dir("src").string();
    fresh.options.font = Dir("in2/missing.ttc").string();
    EXPECT_FALSE(generator.Generate(fresh.options, error));
    EXPECT_NE(error.find("missing.ttc: cannot be read"), std::string::npos) << error;
}

// With the Debian packages of demo-setup.sh installed: the real data, and narration that decodes.
TEST_F(DemoGeneratorTest, RealDebianDataWithNarration) {
    DemoGenerator::Options options;
    // GTEST_SKIP returns from the test at the first missing file. zoneTab is not in the list
    // because the options treat it as optional.
    for (const std::string& path : {options.isoCodesJson, options.isoCodesZh, options.zone1970, options.font})
        if (!fs::exists(path)) GTEST_SKIP() << path << " is missing (run tools/globe-content/demo-setup.sh)";
    // The shell returns a non-zero status when the command is not found, so zero means espeak-ng
    // is installed and runs.
    bool espeak = std::system("espeak-ng --version > /dev/null 2>&1") == 0;
    options.output = Dir("src").string();
    options.itemLimit = 12;
    // One item per voice keeps the clip total countable: 22 categories times 3 voices is 66, and
    // the puzzle's 32 and 7 pieces bring it to 105.
    options.voiceItems = espeak ? 1 : 0;
    options.voices = espeak;
    DemoGenerator generator;
    std::string error;
    ASSERT_TRUE(generator.Generate(options, error)) << error;

    auto countries =
        XmlSerializerHelper::Load<CountrySet>(Dir("src/state-data/ConfigCountrySet.xml").string(), &error);
    ASSERT_TRUE(countries) << error;
    ASSERT_EQ(countries->Countries.size(), 12u);
    // Looked up by key so that the checks do not depend on positions. Since only 12 countries are
    // kept, finding these five also shows that the limit applies after the featured ones are moved
    // ahead. A missing key yields empty strings and a failed check, not a crash.
    std::map<std::string, std::pair<std::string, std::string>> byKey;
    for (const auto& c : countries->Countries) byKey[c.AssetName] = {c.Chinese, c.Location};
    EXPECT_EQ(byKey["china"], std::make_pair(std::string("中国"), std::string("亚洲")));
    EXPECT_EQ(byKey["unitedstates"], std::make_pair(std::string("美国"), std::string("北美洲")));
    EXPECT_EQ(byKey["brazil"].second, "南美洲");
    EXPECT_EQ(byKey["egypt"].second, "非洲");
    EXPECT_EQ(byKey["australia"].second, "大洋洲");

    // Placed after the country checks, so those still run on a machine without espeak-ng.
    if (!espeak) GTEST_SKIP() << "espeak-ng is not installed; no narration to check";
    // One clip a voice for each category with items (the quiz has none), and the map puzzle's
    // pieces: China's 32 provinces and regions and the 7 continents.
    EXPECT_EQ(generator.clips(), 22 * 3 + 32 + 7);
    for (const char* clip :
         {"state-voice-cn/china.wav", "state-voice-en/china.wav", "dinosaur-voice-ps/tyrannosaurus.wav"}) {
        auto bytes = ReadFile(Dir("src") / clip);
        auto decoded = AudioClip::Decode(bytes, clip, error);
        ASSERT_TRUE(decoded) << clip << ": " << error;
        EXPECT_GT(decoded->length(), 0.3f) << clip;
        // A country's overview is a few short sentences of facts.
        EXPECT_LT(decoded->length(), 30.0f) << clip << ": a paragraph, not a speech";
    }
    // espeak-ng writes the same clip for the same text, so the whole tree is reproducible.
    EXPECT_EQ(ReadFile(Dir("src/state-voice-cn/china.wav")), [&] {
        // Speaks everything again with a new generator into a second folder. The first tree stays
        // as it was, so it does not matter which argument of the comparison is evaluated first.
        DemoGenerator again;
        options.output = Dir("again").string();
        EXPECT_TRUE(again.Generate(options, error)) << error;
        return ReadFile(Dir("again/state-voice-cn/china.wav"));
    }());
}
