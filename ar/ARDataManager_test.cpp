/*
 * Tests the edition tables, the rule for codes, the paths built from them and the checks and
 * clean-ups of edition data, working on real files below the fixture's dataDir. Each disk test
 * lays out folders, calls the static functions of ARDataManager and then looks at what is left.
 * Many paths are written by hand from dataDir, which works because persistentDataPath answers the
 * same folder. Presence tests get by with one-letter files, while the content check needs a real
 * sample dataset.
 */
#include "ar/ARDataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ar/TestPackage.h"
#include "testing/TestFiles.h"

#include "testing/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

class ARDataManagerTest : public EngineFixture {
protected:
    // Creates the folder even for an empty list, which is how the tests get an empty edition
    // folder. It only adds files, so those from an earlier call stay.
    void WriteEditionFiles(const std::string& sku, std::initializer_list<const char*> files) {
        fs::create_directories(ARDataManager::GetStorageFolder(sku));
        // The stream is a temporary that closes at the end of the statement, so the content is
        // written before anything checks the file. "x" is enough because IsSkuDataExists does not
        // read it.
        for (const char* f : files) std::ofstream(ARDataManager::GetStorageFolder(sku) + "/" + f) << "x";
    }
};

TEST_F(ARDataManagerTest, TablesAgreeWithEachOther) {
    // The exact sizes are pinned, so adding or dropping an edition means changing these numbers
    // and the product count below.
    EXPECT_EQ(ARDataManager::SKUMap().size(), 74u);
    EXPECT_EQ(ARDataManager::BuiltinMap().size(), 15u);
    EXPECT_EQ(ARDataManager::SkuMap().size(), 9u);

    // Every stored dataset name leads back to a built-in code that has a name and a dataset.
    for (const auto& [dataset, code] : ARDataManager::SkuMap()) {
        SCOPED_TRACE(dataset);
        EXPECT_TRUE(ARDataManager::IsBuiltInSKU(code));
        // The stored name must itself be a key of the built-in table, so a value from an older
        // version works even before TryFixName translates it.
        EXPECT_TRUE(ARDataManager::IsBuiltInSKU(dataset));
        EXPECT_EQ(ARDataManager::GetSkuName(dataset), ARDataManager::GetSkuName(code));
        // Without this the comparison above would also hold if both names were unknown.
        EXPECT_NE(ARDataManager::GetSkuName(code), "未知");
    }
    // Product codes are named by themselves and have no built-in dataset.
    int products = 0;
    for (const auto& [code, name] : ARDataManager::SKUMap()) {
        if (ARDataManager::IsBuiltInSKU(code)) continue;
        ++products;
        EXPECT_EQ(name, code);
        EXPECT_EQ(ARDataManager::GetMappingDataSetForBuiltin(code), "");
    }
    // 74 names less 59 products leaves 15, the size of the built-in table, so every built-in key
    // has a display name too.
    EXPECT_EQ(products, 59);
    EXPECT_EQ(ARDataManager::SKUMap().count("M7001AR"), 1u);
}

TEST_F(ARDataManagerTest, NamesDatasetsAndStoredValues) {
    // The expected dataset also decides the expected IsBuiltInSKU answer: empty means not built
    // in. Translating a stored name can change its dataset: "DemoGlobe_v1" maps to itself, but its
    // code "HLQ" maps to "DemoGlobe_OT".
    struct Case {
        const char* sku;
        const char* name;
        const char* dataset;
        const char* fixed;
    } cases[] = {
        {"HLQ", "示范球", "DemoGlobe_OT", "HLQ"},
        {"DemoGlobe_v1", "示范球", "DemoGlobe_v1", "HLQ"},  // stored by an older version
        {"Globe32", "经典地球仪", "Globe32", "DQY"},
        {"PoliticalGlobe_OT", "政区地球仪", "PoliticalGlobe_OT", "ZZQ"},
        {"YWQ", "英文地球仪", "EnglishGlobe_OT", "YWQ"},
        {"M7001AR", "M7001AR", "", "M7001AR"},
        {"ZZZ999", "未知", "", "ZZZ999"},
        {"", "未知", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sku);
        EXPECT_EQ(ARDataManager::GetSkuName(c.sku), c.name);
        EXPECT_EQ(ARDataManager::GetMappingDataSetForBuiltin(c.sku), c.dataset);
        EXPECT_EQ(ARDataManager::IsBuiltInSKU(c.sku), std::string(c.dataset) != "");
        EXPECT_EQ(ARDataManager::TryFixName(c.sku), c.fixed);
    }
}

TEST_F(ARDataManagerTest, EachEditionHasAHiddenFolderInTheDataFolder) {
    // Comes first because the expected paths below are all built from dataDir.
    EXPECT_EQ(ARDataManager::persistentDataPath(), dataDir);
    EXPECT_EQ(ARDataManager::GetStorageFolder("M7001AR"), dataDir + "/.M7001AR");
    EXPECT_EQ(ARDataManager::GetSkuDataConfigPath("M7001AR"), dataDir + "/.M7001AR/app.json");
    EXPECT_EQ(ARDataManager::GetSkuDataXmlPath("M7001AR"), dataDir + "/.M7001AR/app.xml");
    EXPECT_EQ(ARDataManager::GetSkuDataSetPath("M7001AR"), dataDir + "/.M7001AR/app.dat");
    // Lower case, "_", "-" and digits are all allowed, and GetStorageFolder consults no table, so
    // the code need not be a listed one.
    EXPECT_EQ(ARDataManager::GetStorageFolder("new_Globe-2"), dataDir + "/.new_Globe-2");
}

// Only letters, digits, "-" and "_": a code names one folder and goes into a request path as it is.
TEST_F(ARDataManagerTest, CodesWithAnyOtherCharacterAreRefused) {
    // The NUL case passes its length of 3, since a plain literal would end at the NUL and become
    // "a", which is accepted. "%2e%2e" is ".." in URL encoding, and the last entry is a letter
    // outside ASCII.
    const std::string refused[] = {"",    "/",    "\\",   ".",      "..",        "../x",
                                   "a/b", "a\\b", "/etc", ".x",     "a..b",      "M7001AR.k",
                                   "a b", "a?b",  "a#b",  "%2e%2e", "M7001AR\n", std::string("a\0b", 3),
                                   "球"};
    // A file where a refused code would point, so that nothing can count it as data.
    fs::create_directories(dataDir);
    for (const std::string& sku : refused) {
        SCOPED_TRACE(sku);
        EXPECT_FALSE(ARDataManager::IsSafeSku(sku));
        EXPECT_EQ(ARDataManager::GetStorageFolder(sku), "");
        EXPECT_EQ(ARDataManager::GetSkuDataConfigPath(sku), "");
        EXPECT_EQ(ARDataManager::GetSkuDataXmlPath(sku), "");
        EXPECT_EQ(ARDataManager::GetSkuDataSetPath(sku), "");
        EXPECT_FALSE(ARDataManager::IsSkuDataExists(sku));
        // Has no result to check; it must return at the empty folder path before it touches the
        // disk.
        ARDataManager::TryClearSkuData(sku);
    }
    EXPECT_TRUE(fs::is_directory(dataDir)) << "clearing a refused code touches nothing";
}

TEST_F(ARDataManagerTest, DataExistsOnlyWithAllThreeFiles) {
    const std::string sku = "K3201AR";
    EXPECT_FALSE(ARDataManager::IsSkuDataExists(sku));
    WriteEditionFiles(sku, {});
    EXPECT_FALSE(ARDataManager::IsSkuDataExists(sku));
    // Each pair leaves out a different one of the three files: first app.dat, then app.xml, then
    // app.json.
    for (auto files : {std::initializer_list<const char*>{"app.json", "app.xml"},
                       {"app.json", "app.dat"},
                       {"app.xml", "app.dat"}}) {
        // Without this the second round would add app.dat to the app.json and app.xml of the
        // first, and the edition would count as complete.
        fs::remove_all(ARDataManager::GetStorageFolder(sku));
        WriteEditionFiles(sku, files);
        EXPECT_FALSE(ARDataManager::IsSkuDataExists(sku)) << *files.begin() << " " << *(files.begin() + 1);
    }
    WriteEditionFiles(sku, {"app.json", "app.xml", "app.dat"});
    EXPECT_TRUE(ARDataManager::IsSkuDataExists(sku));

    // A folder in place of a file does not count.
    fs::remove(ARDataManager::GetSkuDataSetPath(sku));
    // The path exists again after this, so a plain existence test would pass; IsSkuDataExists asks
    // for a regular file.
    fs::create_directory(ARDataManager::GetSkuDataSetPath(sku));
    EXPECT_FALSE(ARDataManager::IsSkuDataExists(sku));
}

TEST_F(ARDataManagerTest, ClearingRemovesOnlyAnEmptyFolder) {
    WriteEditionFiles("M7002AR", {});
    ARDataManager::TryClearSkuData("M7002AR");
    EXPECT_FALSE(fs::exists(ARDataManager::GetStorageFolder("M7002AR")));
    ARDataManager::TryClearSkuData("M7002AR");  // nothing there: nothing happens

    WriteEditionFiles("M7003AR", {"app.json", "app.xml", "app.dat"});
    ARDataManager::TryClearSkuData("M7003AR");
    // Asks for all three files, so it would also notice if the folder survived but lost one of
    // them.
    EXPECT_TRUE(ARDataManager::IsSkuDataExists("M7003AR"));
}

// Data that is there but unusable must never count as an edition's.
TEST_F(ARDataManagerTest, OnlyParsingPlacementDataAndAWellFormedDatasetPassTheCheck) {
    // The sample of 3 is the good dataset. The features of the sample of 4 serve as a file that is
    // sound in itself but belongs to another description.
    const TestDataset dataset = SampleDataset(3);
    const std::string json = R"({"items":[{"module":"dinosaur","trackerName":"Earth_0","scale":1}]})";
    const std::string dat(dataset.features.begin(), dataset.features.end());
    const std::vector<uint8_t> other = SampleDataset(4).features;
    std::string renamed = dataset.xml;
    // 7 is the length of "app.dat". Only its first occurrence is replaced, and
    // std::string::replace throws if the description does not contain it.
    renamed.replace(renamed.find("app.dat"), 7, "other.dat");
    // Each failing row spoils one file and keeps the other two good, so the error can only come
    // from that file. "no items" passes because FromJson takes a missing list as an empty one.
    struct Case {
        const char* what;
        std::string json, xml, dat;
        const char* error;  // empty: passes
    } cases[] = {
        {"good", json, dataset.xml, dat, ""},
        {"no items", "{}", dataset.xml, dat, ""},
        {"empty placement data", "", dataset.xml, dat, "app.json is not JSON"},
        {"placement data not an object", "[1]", dataset.xml, dat, "app.json is not a JSON object"},
        {"placement item of the wrong kind", R"({"items":[{"scale":"big"}]})", dataset.xml, dat,
         "items[0].scale is not a number"},
        {"empty description", json, "", dat, "app.xml"},
        {"description naming another file", json, renamed, dat, "other.dat"},
        {"empty feature file", json, dataset.xml, "", "app.dat"},
        {"feature file short by a byte", json, dataset.xml, dat.substr(0, dat.size() - 1), "app.dat"},
        {"feature file of another dataset", json, dataset.xml, std::string(other.begin(), other.end()),
         "app.dat"},
    };
    const std::string folder = dataDir + "/.M7001AR";
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three files are written in every round, so the fault of one row does not carry over
        // to the next.
        WriteFile(folder + "/app.json", c.json);
        WriteFile(folder + "/app.xml", c.xml);
        WriteFile(folder + "/app.dat", c.dat);
        std::string error;
        bool passes = ARDataManager::CheckDataFolder(folder, error);
        // An empty expected error means the folder must pass.
        EXPECT_EQ(passes, *c.error == 0) << error;
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // CheckDataFolder adds the path itself for app.json and for a wrong feature file name;
            // for other dataset errors it passes on the reader's text, which must therefore name
            // the path too.
            EXPECT_NE(error.find(folder), std::string::npos) << "the error names the file: " << error;
        }
    }
}

// What a crash in the middle of a download or an unpack leaves beside the editions' folders.
TEST_F(ARDataManagerTest, LeftoversOfAnInterruptedUnpackAreClearedAndAMovedEditionComesBack) {
    // The letters after the marker are arbitrary; the clean-up only looks at what stands before
    // ".unpack-".
    WriteFile(dataDir + "/.M7001AR.unpack-a1B2c3/app.json", "{}");
    WriteFile(dataDir + "/.M7001AR.unpack-package.k", "partial");
    // Moved aside for a replacement that never arrived: it is the only copy.
    WriteFile(dataDir + "/.M7002AR.old-x9Y8z7/app.dat", "kept");
    // Moved aside and replaced: the replacement stands.
    WriteFile(dataDir + "/.M7003AR.old-q1W2e3/app.dat", "old");
    WriteFile(dataDir + "/.M7003AR/app.dat", "new");
    // Not ours: no code the app takes, or no marker.
    WriteFile(dataDir + "/.a.b.unpack-zzzzzz/f", "x");
    WriteFile(dataDir + "/.M7004AR/app.dat", "x");
    WriteFile(dataDir + "/AssetBundles/mainfest.json", "{}");

    ARDataManager::RemoveLeftoverStaging();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dataDir)) left.push_back(e.path().filename().string());
    // A directory lists its entries in no fixed order. Sorting by byte value puts "." before "A"
    // and capitals before small letters, which gives the order expected below.
    std::sort(left.begin(), left.end());
    // Comparing the whole listing catches both a leftover that stayed and an entry wrongly
    // removed. ".a.b.unpack-zzzzzz" stays because the text before its marker, "a.b", contains a
    // dot and so is no code.
    EXPECT_EQ(left, (std::vector<std::string>{".M7002AR", ".M7003AR", ".M7004AR", ".a.b.unpack-zzzzzz",
                                              "AssetBundles"}));
    // The folder names alone do not tell which copy survived, but the contents do: "kept" came
    // back from the moved folder, and "new" was not overwritten by "old".
    EXPECT_EQ(ReadFile(dataDir + "/.M7002AR/app.dat"), "kept");
    EXPECT_EQ(ReadFile(dataDir + "/.M7003AR/app.dat"), "new");
}

}  // namespace
