/*
 * Writes files into a temporary directory and checks both the bytes read back and what a failed
 * open leaves behind.
 */
#include "platform/core/WholeFile.h"

#include <gtest/gtest.h>

#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"

TEST(WholeFile, ReadsEveryByteOrSaysItCannotOpen) {
    TempDir dir;
    // The length is given because the text holds a zero byte, which would otherwise end it after 6
    // of its 12 bytes.
    std::string bytes("line\r\n\0\xff end", 12);
    bytes += std::string(70000, 'x');  // more than one buffer of the stream
    WriteFile(dir.path + "/a.bin", bytes);
    WriteFile(dir.path + "/empty", "");

    std::string out = "old", error;
    ASSERT_TRUE(ReadWholeFile(dir.path + "/a.bin", out, error)) << error;
    EXPECT_EQ(out, bytes);
    ASSERT_TRUE(ReadWholeFile(dir.path + "/empty", out, error)) << error;
    EXPECT_EQ(out, "");

    out = "kept";
    EXPECT_FALSE(ReadWholeFile(dir.path + "/missing", out, error));
    EXPECT_EQ(error, "cannot open the file");
    EXPECT_EQ(out, "kept");
}
