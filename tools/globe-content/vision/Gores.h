#pragma once
// The globe's picture laid out as 12 gores to print, cut out and glue onto a ball: each gore is
// 30° of longitude from pole to pole, its width at latitude φ the length of that parallel's 30°
// arc (π·d/12·cos φ), its height the meridian from pole to pole (π·d/2). The gores stand side by
// side, touching at the equator, the first centred on 165° W, with a thin cutting line round each.
//
//   cv::Mat sheet = Gores::Draw(map, 142.5);  // 300 dots per inch
#include <opencv2/core.hpp>

class Gores {
public:
    static constexpr int kCount = 12;
    static constexpr double kDotsPerInch = 300.0;
    static constexpr double kMarginMm = 5.0;
    static constexpr double kMinDiameterMm = 20.0;
    static constexpr double kMaxDiameterMm = 300.0;

    static double PixelsPerMm() { return kDotsPerInch / 25.4; }

    // `map`: 8-bit BGR, twice as wide as high (PictureDataset::CheckPicture). White paper around.
    static cv::Mat Draw(const cv::Mat& map, double diameterMm);
};
