/*
 * Answers screen metric queries with zeros and works out a screen diagonal. The WidthInInches
 * without arguments passes the getters' values to the one with four, which holds the formula and
 * accepts any metrics.
 */
#include "framework/DisplayMetricsAndroid.h"

#include <cmath>

float DisplayMetricsAndroid::Density() {
    return 0;
}
int DisplayMetricsAndroid::DensityDPI() {
    return 0;
}
int DisplayMetricsAndroid::HeightPixels() {
    return 0;
}
int DisplayMetricsAndroid::WidthPixels() {
    return 0;
}
float DisplayMetricsAndroid::ScaledDensity() {
    return 0;
}
float DisplayMetricsAndroid::XDPI() {
    return 0;
}
float DisplayMetricsAndroid::YDPI() {
    return 0;
}

float DisplayMetricsAndroid::WidthInInches() {
    return WidthInInches(WidthPixels(), HeightPixels(), XDPI(), YDPI());
}

float DisplayMetricsAndroid::WidthInInches(int widthPixels, int heightPixels, float xdpi, float ydpi) {
    // The test keeps a zero or negative DPI out of the division.
    auto inches = [](int pixels, float dpi) { return dpi > 0 ? static_cast<float>(pixels) / dpi : 0.0f; };
    float w = inches(widthPixels, xdpi);
    float h = inches(heightPixels, ydpi);
    return std::sqrt(w * w + h * h);
}
