/*
 * Checks path joining on plain strings, without an engine, then the folder getters and directory
 * calls against the test engine's own folders.
 */
#include "app/PathManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/EngineFixture.h"

namespace fs = std::filesystem;

TEST(PathManagerCombine, JoinsWithThePlatformSeparator) {
    struct Row {
        const char* base;
        const char* append;
        char separator;
        const char* expected;
    } rows[] = {
        {"a/b", "c", '/', "a/b/c"},
        {"a/b", "c", '\\', "a\\b\\c"},
        {"a/b", "c/d.txt", '\\', "a\\b\\c\\d.txt"},
        {"a/", "c", '/', "a//c"},  // empty segments stay
        {"a/", "/c", '\\', "a\\\\\\c"},
        {"a", "", '/', "a/"},
    };
    // The join comes before the replacement: "a/" and "/c" first make "a///c", and then all three
    // slashes become backslashes.
    for (const Row& r : rows)
        EXPECT_EQ(PathManager::combinePath(r.base, r.append, r.separator), r.expected)
            << r.base << " + " << r.append << " with '" << r.separator << "'";
    // Without a separator argument, kDirectorySeparator is used.
    EXPECT_EQ(PathManager::combinePath("a/b", "c"), "a/b/c");
}

class PathManagerTest : public EngineFixture {};

TEST_F(PathManagerTest, FoldersComeFromTheEngine) {
    EXPECT_EQ(PathManager::GetPersistentDataPath(), dataDir);
    // An empty append gives the bare folder, with no separator at its end.
    EXPECT_EQ(PathManager::GetPersistentDataPath(""), dataDir);
    EXPECT_EQ(PathManager::GetPersistentDataPath("AssetBundles/x"), dataDir + "/AssetBundles/x");
    EXPECT_EQ(PathManager::GetStreamingAssets(""), engine->Config().resourcesPath);
    EXPECT_EQ(PathManager::GetStreamingAssets("scenes"), engine->Config().resourcesPath + "/scenes");
}

TEST_F(PathManagerTest, CreateDirectoryMakesParentsAndReportsFailure) {
    std::string nested = PathManager::GetPersistentDataPath("one/two/three");
    // The folder must be missing at first, or the creation below would prove nothing.
    EXPECT_FALSE(PathManager::Exists(nested));
    EXPECT_TRUE(PathManager::CreateDirectory(nested));
    EXPECT_TRUE(PathManager::Exists(nested));
    EXPECT_TRUE(PathManager::CreateDirectory(nested)) << "an existing folder is a success";

    std::string file = PathManager::GetPersistentDataPath("plain.txt");
    std::ofstream(file) << "x";
    EXPECT_FALSE(PathManager::Exists(file)) << "a file is not a folder";
    // No folder can be made where a regular file stands, nor below it; both come back as false,
    // and so does an empty path.
    EXPECT_FALSE(PathManager::CreateDirectory(file));
    EXPECT_FALSE(PathManager::CreateDirectory(file + "/below"));
    EXPECT_FALSE(PathManager::CreateDirectory(""));
}
