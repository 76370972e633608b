#pragma once
// The printed globe's picture: a political map, equirectangular (twice as wide as high, column 0 at
// longitude -180°, row 0 at latitude +90°), drawn from real outlines that Debian ships. Countries
// are filled in soft colours with no two neighbours alike, with borders; the seas carry rings along
// the coasts; a 15° grid covers everything; the large countries and the oceans are named in Chinese
// over English.
//
//   GlobePicture::Options options;
//   options.width = 4096;
//   cv::Mat map;
//   if (!GlobePicture::Draw(options, map, error)) ...
//
// The same data and width always give the same pixels.
#include <string>

#include <opencv2/core.hpp>

#include "tools/globe-content/vision/CountryOutlines.h"

class GlobePicture {
public:
    static constexpr int kMinWidth = 256;
    static constexpr int kMaxWidth = 16384;

    struct Options {
        int width = 4096;
        CountryOutlines::Files outlines;
        // The named seas of gmt-dcw, with their extents ("tag: IHO45 Indian Ocean", "region: ...").
        std::string collections = "/usr/share/gmt-dcw/dcw-collections.txt";
        // iso-codes: the country names in English and their Chinese translations.
        std::string isoCodesJson = "/usr/share/iso-codes/json/iso_3166-1.json";
        std::string isoCodesZh = "/usr/share/locale/zh_CN/LC_MESSAGES/iso_3166-1.mo";
        std::string font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    };

    // An even width from kMinWidth to kMaxWidth, else false with `error` saying so.
    static bool CheckWidth(long long width, std::string& error);

    // `out` is 8-bit BGR, options.width x options.width / 2. False with `error` naming the input at
    // fault.
    static bool Draw(const Options& options, cv::Mat& out, std::string& error);

    // Where the data came from and under which licences, to keep beside what is made from it.
    static std::string SourcesText(const Options& options);
};
