#pragma once
// The display metrics of an Android device's default display. This build has no Android activity
// to ask, so every value stays 0 and WidthInInches answers 0.
class DisplayMetricsAndroid {
public:
    static float Density();
    static int DensityDPI();
    static int HeightPixels();
    static int WidthPixels();
    static float ScaledDensity();
    static float XDPI();
    static float YDPI();

    // The screen diagonal in inches, despite the name: sqrt((W / XDPI)^2 + (H / YDPI)^2). An axis
    // whose DPI is unknown (0) counts as 0.
    static float WidthInInches();
    static float WidthInInches(int widthPixels, int heightPixels, float xdpi, float ydpi);
};
