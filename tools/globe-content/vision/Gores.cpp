/*
 * Prints a world map as flat strips by working backwards: for each pixel of the sheet it computes
 * which map position belongs there, then lets one remap fetch all the colours. Pixels that fall in
 * no strip keep their mark in a mask and are painted white afterwards. The cutting lines come
 * last, so the white fill cannot erase them.
 */
#include "tools/globe-content/vision/Gores.h"

#include <cmath>
#include <numbers>

#include <opencv2/imgproc.hpp>

cv::Mat Gores::Draw(const cv::Mat& map, double diameterMm) {
    const double pi = std::numbers::pi;
    const double radius = diameterMm / 2.0 * PixelsPerMm();
    // At 142.5 mm a gore is about 440.6 pixels wide at the equator. It stays fractional so that
    // rounding does not add up over the 12.
    const double goreWidth = pi * diameterMm / kCount * PixelsPerMm();
    const int margin = static_cast<int>(std::lround(kMarginMm * PixelsPerMm()));
    const int width = static_cast<int>(std::ceil(goreWidth * kCount)) + 2 * margin;
    const int height = static_cast<int>(std::ceil(pi * radius)) + 2 * margin;
    const double equator = margin + pi * radius / 2.0;
    const double span = 2 * pi / kCount;

    // Where each sheet pixel takes its colour from in the map; outside the gores, from nowhere.
    cv::Mat fromX(height, width, CV_32F, cv::Scalar(0)), fromY(height, width, CV_32F, cv::Scalar(0));
    cv::Mat paper(height, width, CV_8U, cv::Scalar(255));
    for (int y = 0; y < height; ++y) {
        double lat = (equator - (y + 0.5)) / radius;
        // Past the poles there is only margin; skipping it also keeps cos(lat) above zero for the
        // division below.
        if (std::fabs(lat) >= pi / 2) continue;
        double parallel = radius * std::cos(lat);
        float* fx = fromX.ptr<float>(y);
        float* fy = fromY.ptr<float>(y);
        uchar* blank = paper.ptr<uchar>(y);
        // The 0.5 converts between pixel centres and edges: latitude 0 on 1800 rows gives 899.5.
        float row = static_cast<float>((pi / 2 - lat) / pi * map.rows - 0.5);
        for (int x = 0; x < width; ++x) {
            double along = x + 0.5 - margin;
            int gore = static_cast<int>(std::floor(along / goreWidth));
            if (gore < 0 || gore >= kCount) continue;
            double offset = along - (gore + 0.5) * goreWidth;
            double lon = -pi + (gore + 0.5) * span + offset / parallel;
            // A parallel shrinks with latitude, so at 60° only half the equator's width is kept.
            if (std::fabs(offset) > parallel * span / 2) continue;
            double column = (lon + pi) / (2 * pi) * map.cols - 0.5;
            fx[x] = static_cast<float>(column);
            fy[x] = row;
            blank[x] = 0;
        }
    }
    cv::Mat sheet;
    // Longitude wraps round the map's edges; the pixels outside the gores stay paper.
    cv::remap(map, sheet, fromX, fromY, cv::INTER_LINEAR, cv::BORDER_WRAP);
    // Untouched pixels sampled map position (0, 0), so they need this fill.
    sheet.setTo(cv::Scalar::all(255), paper);
    // The cutting line: each gore's two edges, from pole to pole.
    const int shift = 4;
    for (int gore = 0; gore < kCount; ++gore)
        for (int side : {-1, 1}) {
            std::vector<cv::Point> edge;
            for (int i = 0; i <= 180; ++i) {
                double lat = pi / 2 - i * pi / 180;
                double x = margin + (gore + 0.5) * goreWidth + side * radius * std::cos(lat) * span / 2;
                double y = equator - lat * radius;
                // Coordinates carry 4 fractional bits: 100.25 becomes 1604.
                edge.emplace_back(static_cast<int>(std::lround(x * (1 << shift))),
                                  static_cast<int>(std::lround(y * (1 << shift))));
            }
            cv::polylines(sheet, edge, false, cv::Scalar::all(150), 1, cv::LINE_AA, shift);
        }
    return sheet;
}
