#include "tools/globe-content/PngWriter.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/resources/TextureDecoder.h"

// Decoded by the app's own texture decoder: the colour at the edge, the lighter disc in the middle.
TEST(PngWriter, DiscDecodes) {
    // 200 rows of 601 bytes need two stored deflate blocks; 32 rows fit in one.
    for (int size : {32, 200}) {
        std::string png = PngWriter::Disc(size, 0x204080);
        std::string error;
        auto texture = DecodeTexture(reinterpret_cast<const uint8_t*>(png.data()), png.size(), error);
        ASSERT_TRUE(texture) << size << ": " << error;
        ASSERT_EQ(texture->width, size);
        ASSERT_EQ(texture->height, size);
        auto pixel = [&](int x, int y) {
            const uint8_t* p = &texture->pixels[(size_t(y) * size + x) * 4];
            return std::array<int, 4>{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{0x20, 0x40, 0x80, 255})) << size;
        EXPECT_EQ(pixel(size / 2, size / 2),
                  (std::array<int, 4>{(0x20 + 255) / 2, (0x40 + 255) / 2, (0x80 + 255) / 2, 255}))
            << size;
    }
}
