/*
 * Checks that resizing keeps the prefix whether or not the storage is replaced, that copies are
 * independent of their source, and that moves and clear leave an empty value behind.
 */
#include "platform/bundle/AssetBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

TEST(AssetBytes, ResizingKeepsTheBytesAlreadyThere) {
    AssetBytes bytes("header");
    // "header" allocates 6 bytes, so shrinking to 3 and growing to 5 reuse them; the step to 1 MiB
    // is the one that reallocates.
    bytes.ResizeForOverwrite(3);
    EXPECT_EQ(bytes, "hea");
    // Growing within the storage and past it both keep the prefix.
    bytes.ResizeForOverwrite(5);
    std::memcpy(bytes.data() + 3, "rt", 2);
    EXPECT_EQ(bytes, "heart");
    bytes.ResizeForOverwrite(1 << 20);
    EXPECT_EQ(bytes.size(), size_t{1} << 20);
    EXPECT_EQ(bytes.view().substr(0, 5), "heart");

    bytes.clear();
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(AssetBytes::ForOverwrite(0).view(), "");
}

TEST(AssetBytes, CopiesOwnTheirBytesAndMovesLeaveNothingBehind) {
    // The explicit length 3 is needed, because a view built from the literal alone would stop at
    // the NUL after 1 byte.
    AssetBytes original(std::string_view("a\0b", 3));
    AssetBytes copy = original;
    copy.data()[0] = 'z';
    EXPECT_EQ(original, std::string_view("a\0b", 3)) << "bytes after a NUL count too";
    EXPECT_EQ(copy, std::string_view("z\0b", 3));
    EXPECT_FALSE(copy == original);

    copy = original;
    EXPECT_TRUE(copy == original);
    AssetBytes moved = std::move(copy);
    EXPECT_EQ(moved.size(), 3u);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from value is empty
    copy = std::move(moved);
    EXPECT_EQ(copy.str(), std::string("a\0b", 3));
    EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
}
