/*
 * Checks the zero getters and then the diagonal formula, using the overload that takes its metrics
 * as arguments so that real screen sizes can be tried without a device.
 */
#include "framework/DisplayMetricsAndroid.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DisplayMetricsAndroid, ValuesStayZeroWithoutAnAndroidDisplay) {
    EXPECT_EQ(DisplayMetricsAndroid::WidthPixels(), 0);
    EXPECT_EQ(DisplayMetricsAndroid::HeightPixels(), 0);
    EXPECT_EQ(DisplayMetricsAndroid::XDPI(), 0);
    EXPECT_EQ(DisplayMetricsAndroid::WidthInInches(), 0);
}

TEST(DisplayMetricsAndroid, WidthInInchesIsTheDiagonal) {
    struct Row {
        int w, h;
        float xdpi, ydpi, inches;
    } rows[] = {
        {1200, 1600, 200, 200, 10},  // 6 x 8 inches
        {1920, 1080, 320, 270, std::sqrt(6.0f * 6.0f + 4.0f * 4.0f)},
        {1920, 1080, 0, 270, 4},  // unknown x DPI: that axis counts 0
        {1920, 1080, 0, 0, 0},
    };
    // The second row has unequal densities, 1920 / 320 = 6 and 1080 / 270 = 4, so swapped axes
    // would show.
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(DisplayMetricsAndroid::WidthInInches(r.w, r.h, r.xdpi, r.ydpi), r.inches)
            << r.w << "x" << r.h;
}
