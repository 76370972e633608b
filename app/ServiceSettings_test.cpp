/*
 * Checks which source wins for each address, which texts are refused, and how the derived
 * addresses in Constants are built on the result. The tests feed real inputs: environment
 * variables, a config file in the engine's data folder or elsewhere, and argument lists passed to
 * Configure. Variables and recorded options belong to the whole process, so the fixture clears
 * them both before and after each test. Refusals are checked through the engine's recent log
 * messages.
 */
#include "app/ServiceSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "app/Constants.h"
#include "testing/EngineFixture.h"

namespace {

const char* const kEnvNames[] = {"GLOBE_CONTENT_URL", "GLOBE_VERSION_URL", "GLOBE_WEATHER_URL",
                                 "GLOBE_CONFIG"};

// Runs Configure on a command line given as texts.
void ConfigureWith(std::vector<std::string> args) {
    // Takes the place of the program name in argv[0]. It goes in before the pointers are taken,
    // since inserting later would invalidate them.
    args.insert(args.begin(), "globe");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ServiceSettings::Configure(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

class ServiceSettingsTest : public EngineFixture {
protected:
    void SetUp() override {
        // Done before the engine starts, so settings from the developer's own shell cannot reach a
        // test.
        for (const char* name : kEnvNames) unsetenv(name);
        ServiceSettings::ClearCommandLine();
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        for (const char* name : kEnvNames) unsetenv(name);
        ServiceSettings::ClearCommandLine();
    }
    // Without a path it writes the data folder's globe.conf. The stream replaces old content and
    // closes at the end of the statement, so the text is on disk before the settings are read.
    void WriteConfig(const std::string& text, const std::string& path = "") {
        std::ofstream(path.empty() ? dataDir + "/globe.conf" : path) << text;
    }
    // Both fragments must occur in the same message, along with the class tag.
    bool Logged(const std::string& a, const std::string& b) const {
        auto& recent = engine->Log().recent;
        return std::any_of(recent.begin(), recent.end(), [&](const std::string& m) {
            return m.find("[ServiceSettings]") != std::string::npos && m.find(a) != std::string::npos &&
                   m.find(b) != std::string::npos;
        });
    }
};

TEST_F(ServiceSettingsTest, OptionBeatsEnvironmentBeatsFileBeatsDefault) {
    // nullopt means that the source gives no address for this row.
    struct Row {
        std::optional<std::string> option, env, file;
        std::string expected;
        SettingSource source;
    } rows[] = {
        {"http://opt.test/QKAR", "http://env.test/QKAR", "http://file.test/QKAR", "http://opt.test/QKAR",
         SettingSource::CommandLine},
        {std::nullopt, "http://env.test/QKAR", "http://file.test/QKAR", "http://env.test/QKAR",
         SettingSource::Environment},
        {std::nullopt, std::nullopt, "http://file.test/QKAR", "http://file.test/QKAR",
         SettingSource::ConfigFile},
        {std::nullopt, std::nullopt, std::nullopt, "http://127.0.0.1:8642/QKAR", SettingSource::Default},
        // A rejected source gives way to the next one.
        {"ftp://opt.test/QKAR", "http://env.test/QKAR", std::nullopt, "http://env.test/QKAR",
         SettingSource::Environment},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        // Drops the option of the row before, which would otherwise still beat the environment and
        // the file.
        ServiceSettings::ClearCommandLine();
        if (r.option) ConfigureWith({"--content-url", *r.option});
        if (r.env)
            setenv("GLOBE_CONTENT_URL", r.env->c_str(), 1);
        else
            unsetenv("GLOBE_CONTENT_URL");
        // A row without a file entry gets an empty file, which also removes what the previous row
        // wrote.
        WriteConfig(r.file ? "content-url = " + *r.file + "\n" : "");
        ServiceSettings& s = ServiceSettings::Current();
        s.Reload();
        EXPECT_EQ(s.contentUrl(), r.expected);
        EXPECT_EQ(s.SourceOf(ServiceAddress::Content), r.source);
        EXPECT_EQ(Constants::ASSETBUNDLE_URL(), r.expected);
    }
}

TEST_F(ServiceSettingsTest, BadAddressIsRejectedAndTheDefaultKept) {
    // These reach different checks: wrong or absent scheme, no host (also with a port alone), a
    // port that is not a number or is 0, a query, and an inner blank. The empty text already fails
    // the scheme test.
    const char* bad[] = {"ftp://host/QKAR",      "http://",
                         "http:///QKAR",         "127.0.0.1:8642/QKAR",
                         "http://host:abc/QKAR", "http://host:0/QKAR",
                         "http://host/QKAR?x=1", "http://ho st/QKAR",
                         "http://:8642/QKAR",    ""};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The "=" form lets the last, empty text arrive as an empty value and not as a missing
        // one.
        ConfigureWith({std::string("--content-url=") + text});
        // Cleared after Configure but before Current, which resolves and logs the rejection, so a
        // match can only come from this row.
        engine->Log().recent.clear();
        ServiceSettings& s = ServiceSettings::Current();
        EXPECT_EQ(s.contentUrl(), ServiceSettings::kDefaultContentUrl);
        EXPECT_EQ(s.SourceOf(ServiceAddress::Content), SettingSource::Default);
        EXPECT_TRUE(Logged("--content-url", "rejected"));
    }
}

TEST_F(ServiceSettingsTest, DerivedAddressesHangOffTheBases) {
    // Covers both option forms and the slash rules: content and version lose their trailing '/',
    // while "/api" gains one so that "Services/..." can follow directly. The upper-case scheme is
    // accepted and kept.
    ConfigureWith({"--content-url", "https://cdn.example.test:8443/QKAR/",
                   "--version-url=http://v.example.test/", "--weather-url", "HTTP://w.example.test/api"});
    EXPECT_EQ(Constants::ASSETBUNDLE_URL(), "https://cdn.example.test:8443/QKAR");
    EXPECT_EQ(Constants::AR_DATA_URL(), "https://cdn.example.test:8443/QKAR/Data");
    EXPECT_EQ(Constants::VERCION_CHECK_URL(), "http://v.example.test/Services/version/vs.php");
    EXPECT_EQ(Constants::VERSION_AUTO_CHECK_URL(), "http://v.example.test/vs.php");
    EXPECT_EQ(Constants::APP_DOWNLOAD_URL(), "http://v.example.test/qkServices/jsp/app.jsp");
    EXPECT_EQ(Constants::WEATHER_API_URL(), "HTTP://w.example.test/api/Services/Weather/weather.php");
    EXPECT_EQ(Constants::WEATHER_GLOBAL_URL(),
              "HTTP://w.example.test/api/Services/Weather/weather.global.php");
}

// The fixture has removed options and variables and no config file is written, so the built-in
// defaults are left. The version base ends without '/' and the weather base with one, yet both
// give a single '/' before "Services".
TEST_F(ServiceSettingsTest, DefaultsAreTheLocalContentServer) {
    EXPECT_EQ(Constants::ASSETBUNDLE_URL(), "http://127.0.0.1:8642/QKAR");
    EXPECT_EQ(Constants::AR_DATA_URL(), "http://127.0.0.1:8642/QKAR/Data");
    EXPECT_EQ(Constants::VERCION_CHECK_URL(), "http://127.0.0.1:8642/Services/version/vs.php");
    EXPECT_EQ(Constants::APP_DOWNLOAD_URL(), "http://127.0.0.1:8642/qkServices/jsp/app.jsp");
    EXPECT_EQ(Constants::WEATHER_API_URL(), "http://127.0.0.1:8642/Services/Weather/weather.php");
}

TEST_F(ServiceSettingsTest, ConfigureIgnoresOtherOptionsAndReplacesEarlierCalls) {
    // Foreign options, with and without values, surround the known one and must not keep it from
    // being found.
    ConfigureWith(
        {"--headless", "--script", "a.txt", "--version-url", "http://v1.test", "--data-dir=/tmp/x"});
    EXPECT_EQ(ServiceSettings::Current().versionUrl(), "http://v1.test");
    ConfigureWith({"--weather-url=http://w.test"});
    // The second call named only the weather service, so the version address of the first is gone
    // and the default returns.
    EXPECT_EQ(ServiceSettings::Current().versionUrl(), ServiceSettings::kDefaultVersionUrl);
    EXPECT_EQ(ServiceSettings::Current().weatherUrl(), "http://w.test/");
    ConfigureWith({"--content-url"});  // no value follows
    EXPECT_EQ(ServiceSettings::Current().contentUrl(), ServiceSettings::kDefaultContentUrl);
}

TEST_F(ServiceSettingsTest, ConfigFileSkipsCommentsAndReportsBadLines) {
    WriteConfig(
        "# service addresses\n"
        "\n"
        "  version-url =  http://v.test:81  \n"
        "weather-url\n"
        "colour = blue\n"
        "weather-url = http://w.test/\n");
    ServiceSettings& s = ServiceSettings::Current();
    EXPECT_EQ(s.versionUrl(), "http://v.test:81");
    EXPECT_EQ(s.weatherUrl(), "http://w.test/");
    EXPECT_EQ(s.SourceOf(ServiceAddress::Content), SettingSource::Default);
    EXPECT_TRUE(Logged("globe.conf line 4", "key = value"));
    EXPECT_TRUE(Logged("globe.conf line 5", "colour"));
}

TEST_F(ServiceSettingsTest, ConfigPathFromTheEnvironmentReplacesTheDataFolderFile) {
    // This file names a version address too, so the test would notice if it were read in place of
    // the custom one.
    WriteConfig("version-url = http://data-folder.test\n");
    TempDir other;
    std::string path = other.path + "/custom.conf";
    WriteConfig("version-url = http://custom.test\n", path);
    setenv("GLOBE_CONFIG", path.c_str(), 1);
    EXPECT_EQ(ServiceSettings::Current().versionUrl(), "http://custom.test");

    // A named file that is missing does not lead back to the data folder's globe.conf: the default
    // stands and an error is logged.
    setenv("GLOBE_CONFIG", (other.path + "/missing.conf").c_str(), 1);
    // Needed because setenv does not raise the command-line generation, so the addresses already
    // resolved would be kept.
    ServiceSettings::Current().Reload();
    EXPECT_EQ(ServiceSettings::Current().versionUrl(), ServiceSettings::kDefaultVersionUrl);
    EXPECT_TRUE(Logged("missing.conf", "cannot open"));
}

TEST_F(ServiceSettingsTest, EachEngineResolvesItsOwnSettings) {
    WriteConfig("content-url = http://first.test/QKAR\n");
    EXPECT_EQ(Constants::ASSETBUNDLE_URL(), "http://first.test/QKAR");
    // A fresh engine has a fresh data folder without that file.
    TearDown();
    // The base SetUp is enough here, as TearDown has just cleared variables and options. The
    // framework calls TearDown once more for this second engine.
    EngineFixture::SetUp();
    EXPECT_EQ(Constants::ASSETBUNDLE_URL(), ServiceSettings::kDefaultContentUrl);
}
