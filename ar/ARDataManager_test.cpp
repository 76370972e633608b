#include "ar/ARDataManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

class ARDataManagerTest : public EngineFixture {
protected:
    void WriteEditionFiles(const std::string& sku, std::initializer_list<const char*> files) {
        fs::create_directories(ARDataManager::GetStorageFolder(sku));
        for (const char* f : files) std::ofstream(ARDataManager::GetStorageFolder(sku) + "/" + f) << "x";
    }
};

TEST_F(ARDataManagerTest, TablesAgreeWithEachOther) {
    EXPECT_EQ(ARDataManager::SKUMap().size(), 74u);
    EXPECT_EQ(ARDataManager::BuiltinMap().size(), 15u);
    EXPECT_EQ(ARDataManager::SkuMap().size(), 9u);

    // Every stored dataset name leads back to a built-in code that has a name and a dataset.
    for (const auto& [dataset, code] : ARDataManager::SkuMap()) {
        SCOPED_TRACE(dataset);
        EXPECT_TRUE(ARDataManager::IsBuiltInSKU(code));
        EXPECT_TRUE(ARDataManager::IsBuiltInSKU(dataset));
        EXPECT_EQ(ARDataManager::GetSkuName(dataset), ARDataManager::GetSkuName(code));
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
    EXPECT_EQ(products, 59);
    EXPECT_EQ(ARDataManager::SKUMap().count("M7001AR"), 1u);
}

TEST_F(ARDataManagerTest, NamesDatasetsAndStoredValues) {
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
    EXPECT_EQ(ARDataManager::persistentDataPath(), dataDir);
    EXPECT_EQ(ARDataManager::GetStorageFolder("M7001AR"), dataDir + "/.M7001AR");
    EXPECT_EQ(ARDataManager::GetSkuDataConfigPath("M7001AR"), dataDir + "/.M7001AR/app.json");
    EXPECT_EQ(ARDataManager::GetSkuDataXmlPath("M7001AR"), dataDir + "/.M7001AR/app.xml");
    EXPECT_EQ(ARDataManager::GetSkuDataSetPath("M7001AR"), dataDir + "/.M7001AR/app.dat");
    // A leading dot or a dot inside still names a folder of its own.
    EXPECT_EQ(ARDataManager::GetStorageFolder(".x"), dataDir + "/..x");
    EXPECT_EQ(ARDataManager::GetStorageFolder("a..b"), dataDir + "/.a..b");
}

TEST_F(ARDataManagerTest, CodesThatWouldLeaveTheDataFolderAreRefused) {
    const std::string refused[] = {"",     "/",   "\\",   ".",    "..",
                                   "../x", "a/b", "a\\b", "/etc", std::string("a\0b", 3)};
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
        ARDataManager::TryClearSkuData(sku);
    }
    EXPECT_TRUE(fs::is_directory(dataDir)) << "clearing a refused code touches nothing";
}

TEST_F(ARDataManagerTest, DataExistsOnlyWithAllThreeFiles) {
    const std::string sku = "K3201AR";
    EXPECT_FALSE(ARDataManager::IsSkuDataExists(sku));
    WriteEditionFiles(sku, {});
    EXPECT_FALSE(ARDataManager::IsSkuDataExists(sku));
    for (auto files : {std::initializer_list<const char*>{"app.json", "app.xml"},
                       {"app.json", "app.dat"},
                       {"app.xml", "app.dat"}}) {
        fs::remove_all(ARDataManager::GetStorageFolder(sku));
        WriteEditionFiles(sku, files);
        EXPECT_FALSE(ARDataManager::IsSkuDataExists(sku)) << *files.begin() << " " << *(files.begin() + 1);
    }
    WriteEditionFiles(sku, {"app.json", "app.xml", "app.dat"});
    EXPECT_TRUE(ARDataManager::IsSkuDataExists(sku));

    // A folder in place of a file does not count.
    fs::remove(ARDataManager::GetSkuDataSetPath(sku));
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
    EXPECT_TRUE(ARDataManager::IsSkuDataExists("M7003AR"));
}

}  // namespace
