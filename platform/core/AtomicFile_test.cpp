/*
 * Runs the atomic writer against real temporary folders and looks at what is left afterwards: the
 * target's bytes, its mode and the names beside it. Success, a failing callback, targets that
 * cannot be written and a process killed in the middle are each covered. The last case uses a
 * forked child, with a marker file to tell the parent when to kill it.
 */
#include "platform/core/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesTheFileWholeWithEveryDurability) {
    for (Durability d : {Durability::NoSync, Durability::Sync, Durability::SyncFolder}) {
        TempDir dir;
        std::string path = dir.path + "/index.json";
        // Longer than the new content, so writing in place without truncating would leave a
        // visible tail.
        WriteFile(path, "an older and longer text");
        ::chmod(path.c_str(), 0600);
        std::string error;
        // The explicit length of 4 includes the zero byte, which shows that the content is not
        // treated as a C string.
        ASSERT_TRUE(WriteFileAtomic(path, std::string_view("new\0", 4), d, error)) << error;
        EXPECT_EQ(ReadFile(path), std::string("new\0", 4));
        // The target had mode 0600; the rename brings the new file's 0644 with it.
        EXPECT_EQ(
            fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(FilesIn(dir.path), std::vector<std::string>{"index.json"});
    }
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    std::string path = dir.path + "/prefs.json";
    WriteFile(path, "old");
    std::string error;
    auto failing = [](std::FILE* file, std::string& why) {
        // Some bytes are written first, so the temporary file has content when the callback gives
        // up.
        std::fputs("half", file);
        why = "the source ran dry";
        return false;
    };
    EXPECT_FALSE(WriteFileAtomic(path, failing, Durability::Sync, error));
    EXPECT_EQ(error, path + ": the source ran dry");
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(FilesIn(dir.path), std::vector<std::string>{"prefs.json"});

    // A folder in the way cannot be renamed over; one that is missing gets no temporary.
    fs::create_directories(dir.path + "/taken/inner");
    EXPECT_FALSE(WriteFileAtomic(dir.path + "/taken", "x", Durability::NoSync, error));
    EXPECT_NE(error.find("cannot rename the temporary file"), std::string::npos) << error;
    EXPECT_FALSE(WriteFileAtomic(dir.path + "/missing/a.json", "x", Durability::NoSync, error));
    EXPECT_EQ(error.rfind(dir.path + "/missing/a.json: cannot create a temporary file", 0), 0u) << error;
    EXPECT_EQ(FilesIn(dir.path), (std::vector<std::string>{"prefs.json", "taken"}));
}

TEST(AtomicFile, AWriterKilledHalfwayLeavesTheOldFileWhole) {
    TempDir dir;
    std::string path = dir.path + "/bundle";
    WriteFile(path, "the complete old bundle");
    std::string marker = dir.path + "/writing";
    // A separate process is needed because SIGKILL gives the writer no chance to clean up.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        WriteFileAtomic(
            path,
            [&](std::FILE* file, std::string&) {
                std::fputs("the first half of a new", file);
                // Without the flush the text would sit in the child's stdio buffer and vanish with
                // it. The marker follows, so once it exists the half is in the temporary file.
                std::fflush(file);
                WriteFile(marker, "");
                for (;;) ::pause();
                return true;
            },
            Durability::Sync, error);
        ::_exit(0);
    }
    // Waits at most 500 * 10 ms = 5 s for the child to start writing.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked after the child is killed and reaped, so a failure here leaves no process behind.
    ASSERT_TRUE(fs::exists(marker)) << "the writer never started";
    EXPECT_EQ(ReadFile(path), "the complete old bundle");
    std::vector<std::string> names = FilesIn(dir.path);
    // The old bundle, the abandoned temporary file and the marker.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1].rfind("bundle.tmp-", 0), 0u) << names[1];
    EXPECT_EQ(ReadFile(dir.path + "/" + names[1]), "the first half of a new");
}
