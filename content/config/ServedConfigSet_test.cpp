// A configuration set read the way a module screen reads it: the XML text asset of a bundle that
// the content server serves, fetched through the asset bundle manager into the cache, then parsed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "content/ServedContentTree.h"
#include "content/Utilities.h"
#include "content/bundles/AssetBundleLoadManifestOperation.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/cache/ABCache.h"
#include "content/config/CountrySetXml.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/core/GameObject.h"
#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

using namespace AssetBundles;
namespace fs = std::filesystem;

namespace {

// Markup characters, an escape, text that is all blanks at its ends, and a pinyin code.
const char* kCountries = R"(<?xml version="1.0" encoding="utf-8"?>
<CountrySet xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <Countries>
    <Country id="7">
      <Chinese>中国</Chinese>
      <Chinese_PinYin>zh#0x56FD#</Chinese_PinYin>
      <English>China</English>
      <AssetName>china</AssetName>
      <Capital>北京</Capital>
      <Attraction>长城</Attraction>
      <Location>亚洲</Location>
      <Food>饺子 &amp; 面条 &lt;热&gt;</Food>
      <ShowCountry>true</ShowCountry>
    </Country>
    <Country id="31">
      <Chinese>荷兰</Chinese>
      <English>Netherlands</English>
      <AssetName>netherlands</AssetName>
      <Location> 欧洲 </Location>
      <ShowCountry>False</ShowCountry>
    </Country>
  </Countries>
</CountrySet>)";

// Adds nothing to Component; it only gives the read task an object to run on.
class TaskHost : public Component {};

// Serves a content tree over loopback HTTP and reads a set from it through the bundle manager. A
// test calls Publish, then Initialize, then ReadSet: the manifest has to be on the server before
// the manager fetches it, and the manager has to know it before a bundle is asked for.
class ServedConfigSetTest : public EngineFixture, protected ServedContentTree {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AssetBundleManager::set_logMode(LogMode::JustErrors);
    }

    // A data bundle holding the set under its usual file name, and the platform manifest bundle
    // listing it with its real hash.
    void Publish(const std::string& bundle, const std::string& assetFile, const std::string& xml) {
        BundleWriter writer(bundle);
        writer.AddAsset(assetFile, BundleAssetKind::Text, xml);
        // A second asset in the bundle, so the set has to be found by its name and not as the only
        // content.
        writer.AddAsset("flags/china.png", BundleAssetKind::Bytes, "not the set");
        std::string error;
        ASSERT_TRUE(writer.Write(platformDir + "/" + bundle, error)) << error;
        // Written after the bundle, because the manifest lists the hash of the finished file.
        WriteManifest({{bundle}});
    }

    void Initialize() {
        // The address has to be set before Initialize, which loads the manifest from it.
        AssetBundleManager::SetSourceAssetBundleURL(Base());
        auto operation = AssetBundleManager::Initialize();
        // Initialization is asynchronous, so frames are run until the operation reports its end;
        // only then can the manifest object be checked.
        ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }));
        ASSERT_NE(AssetBundleManager::AssetBundleManifestObject(), nullptr);
    }

    // Runs the bundle form of InitXmlConfig to its end; `calls` counts the callback.
    std::shared_ptr<CountrySet> ReadSet(const std::string& bundle, const std::string& setName, int& calls) {
        auto* host = GameObject::Create("Host")->AddComponent<TaskHost>();
        std::shared_ptr<CountrySet> got;
        // Reset on each read, so a caller that reads twice sees the count of the latest read
        // alone.
        calls = 0;
        TaskHandle task = host->StartTask(Utilities::InitXmlConfig<CountrySet>(
            bundle, setName,
            [&](std::shared_ptr<CountrySet> set) {
                ++calls;
                got = std::move(set);
            },
            false));
        EXPECT_TRUE(RunUntil([&] { return task.IsDone(); })) << "the read never ended";
        // Stays null when the callback did not run, which is how the failing cases are recognised.
        return got;
    }

    // Looks for `part` anywhere in a recent log line, so a caller need not know the full wording.
    bool Logged(const std::string& part) {
        auto& recent = engine->Log().recent;
        return std::any_of(recent.begin(), recent.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
};

TEST_F(ServedConfigSetTest, RecordsComeOutOfTheServedBundleAsWritten) {
    Publish("country-data", "ConfigCountrySet.xml", kCountries);
    Initialize();

    int calls = 0;
    auto set = ReadSet("country-data", "ConfigCountrySet", calls);
    ASSERT_TRUE(set);
    EXPECT_EQ(calls, 1);
    // Fatal on a mismatch, as the records are indexed right below.
    ASSERT_EQ(set->Countries.size(), 2u);

    const CountryModeItem& china = set->Countries[0];
    EXPECT_EQ(china.id, 7);
    EXPECT_EQ(china.Chinese, "中国");
    EXPECT_EQ(china.Chinese_PinYin, "zh#0x56FD#") << "pinyin codes are kept for the text widgets";
    EXPECT_EQ(china.English, "China");
    EXPECT_EQ(china.AssetName, "china");
    EXPECT_EQ(china.Attraction, "长城") << "an element the set does not know is passed over";
    EXPECT_EQ(china.Food, "饺子 & 面条 <热>") << "escapes are undone";
    EXPECT_TRUE(china.IsShowCountry());
    EXPECT_EQ(china.IsStateLocationType(), StateLocationType::YaZhou);

    const CountryModeItem& netherlands = set->Countries[1];
    EXPECT_EQ(netherlands.id, 31);
    EXPECT_EQ(netherlands.English, "Netherlands");
    EXPECT_EQ(netherlands.Location, " 欧洲 ") << "texts keep their blanks";
    // The blanks kept in Location do not get in the way of the region lookup: " 欧洲 " is still
    // recognised.
    EXPECT_EQ(netherlands.IsStateLocationType(), StateLocationType::OuZhou);
    // The document says "False" here and "true" for China, so the flag is read correctly with a
    // capital letter as well.
    EXPECT_FALSE(netherlands.IsShowCountry());
    EXPECT_EQ(netherlands.Attraction, "") << "a missing element stays empty";

    // It came over the network once, into the cache, recorded with the hash the server lists.
    EXPECT_EQ(server.FileRequestCount("QKAR/Android/country-data"), 1);
    // The cache is asked by the manager's key for the bundle, not by the plain bundle name.
    std::string key = AssetBundleManager::GetKey("country-data");
    EXPECT_EQ(ABCache::GetAssetBundleState(key), AssetBundleState::Done);
    // The hash stored with the cached file equals the one the manager has for this bundle from the
    // manifest.
    EXPECT_EQ(ABCache::GetAssetBundleHash(key), AssetBundleManager::GetAssetBundleHash("country-data"));
    EXPECT_TRUE(fs::is_regular_file(ABCache::GetAssetBundleLocalPath(key)));
}

TEST_F(ServedConfigSetTest, ASecondReadComesFromTheCacheWithTheSameRecords) {
    Publish("country-data", "ConfigCountrySet.xml", kCountries);
    Initialize();
    int calls = 0;
    auto first = ReadSet("country-data", "ConfigCountrySet", calls);
    ASSERT_TRUE(first);
    // Drops the bundle the manager holds, so the second read cannot be answered from there and has
    // to open the cached file. The next line confirms that it is gone.
    AssetBundleManager::UnloadAssetBundle("country-data");
    ASSERT_FALSE(AssetBundleManager::IsAssetBundleDownloaded("country-data"));

    auto second = ReadSet("country-data", "ConfigCountrySet", calls);
    ASSERT_TRUE(second);
    // ReadSet starts the count again, so this is the one callback of the second read.
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(second->Countries.size(), first->Countries.size());
    for (size_t i = 0; i < first->Countries.size(); ++i) {
        EXPECT_EQ(second->Countries[i].id, first->Countries[i].id);
        EXPECT_EQ(second->Countries[i].Food, first->Countries[i].Food);
        EXPECT_EQ(second->Countries[i].Location, first->Countries[i].Location);
    }
    // The count covers both reads: one request from the first and none from the second.
    EXPECT_EQ(server.FileRequestCount("QKAR/Android/country-data"), 1) << "served from the cache";
}

// What goes wrong on the way gives no set and no callback; a damaged document is logged by name.
TEST_F(ServedConfigSetTest, NoSetWhenTheServedTextIsNotOne) {
    // One way for a read to fail: the text that is published, the bundle and set that are asked
    // for, and a part of the log line expected. An empty `logged` means that the log is not
    // checked for that case.
    struct Case {
        const char* what;
        std::string xml;
        std::string askedBundle;
        std::string askedSet;
        std::string logged;
    };
    // The first 400 bytes end inside the first Country, so that element, the list and the root are
    // never closed.
    std::string torn = std::string(kCountries).substr(0, 400);
    const Case cases[] = {
        {"torn document", torn, "country-data", "ConfigCountrySet", "country-data/ConfigCountrySet"},
        {"other root", "<DinosaurSet><Dinosaurs /></DinosaurSet>", "country-data", "ConfigCountrySet",
         "country-data/ConfigCountrySet"},
        {"no such asset", kCountries, "country-data", "ConfigOceanSet", ""},
        {"bundle not on the server", kCountries, "ocean-data", "ConfigCountrySet", "ocean-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fixture set up anew, so a log line of one case cannot satisfy
        // the next. TearDown comes first because gtest has already run SetUp for the test, and
        // gtest's own TearDown then matches the SetUp of the last case.
        TearDown();
        SetUp();
        // The published bundle is the same in every case. The last one fails because it asks for
        // "ocean-data", which is neither on the server nor in the manifest.
        Publish("country-data", "ConfigCountrySet.xml", c.xml);
        Initialize();
        int calls = 0;
        EXPECT_FALSE(ReadSet(c.askedBundle, c.askedSet, calls));
        EXPECT_EQ(calls, 0);
        if (!c.logged.empty()) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
    }
}

}  // namespace
