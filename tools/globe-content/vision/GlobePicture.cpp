/*
 * Turns outline, name and font files into a labelled world map. Draw loads its inputs before it
 * paints, then fills an id picture whose pixels hold a country's index plus one, or 0 for sea. The
 * land colours, coast rings and label places are worked out from that id picture, and the borders
 * are drawn from the same rings that filled it. The layers go down in order: sea, coast rings,
 * land, grid, borders, names. A later layer covers the earlier ones, so moving a step changes the
 * picture.
 */
#include "tools/globe-content/vision/GlobePicture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include <opencv2/freetype.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/WholeFile.h"
#include "tools/globe-content/CountryListReader.h"
#include "tools/globe-content/MessageCatalogueReader.h"
#include "tools/globe-content/vision/MapColouring.h"

namespace {

// Soft political-map colours (BGR): sand, sage, rose, lilac, butter, peach. None is near the sea's.
const cv::Scalar kLand[] = {{150, 214, 246}, {160, 222, 196}, {178, 182, 240},
                            {226, 192, 204}, {160, 236, 250}, {140, 190, 236}};
// Must equal the number of entries in kLand, since the colour numbers made with this limit index
// that array.
constexpr int kLandColours = 6;
const cv::Scalar kSea{233, 214, 172};
const cv::Scalar kSeaRing{222, 196, 146};
const cv::Scalar kBorder{80, 80, 80};
const cv::Scalar kGrid{170, 140, 100};
const cv::Scalar kCountryText{40, 40, 40};
const cv::Scalar kSeaText{140, 90, 40};
const cv::Scalar kHalo{255, 255, 255};

// The seas named on the map: gmt-dcw's tags, with the usual Chinese names.
const struct {
    const char* tag;
    const char* chinese;
} kOceans[] = {
    {"IHO17", "北冰洋"},   {"IHO23", "北大西洋"}, {"IHO32", "南大西洋"}, {"IHO45", "印度洋"},
    {"IHO57", "北太平洋"}, {"IHO61", "南太平洋"}, {"SOCE", "南大洋"},
};

struct Ocean {
    std::string english, chinese;
    double west = 0, east = 0, south = 0, north = 0;
};

// Coordinates carry 4 fraction bits into OpenCV's drawing.
constexpr int kShift = 4;

// Converts degrees to pixels in sixteenths, so whatever draws these points must be given kShift
// too. At width 4096, longitude 0 is pixel 2048 and is returned as 32768.
struct Mapper {
    int width, height;
    cv::Point operator()(double lon, double lat) const {
        double x = (lon + 180.0) / 360.0 * width, y = (90.0 - lat) / 180.0 * height;
        return {static_cast<int>(std::lround(x * (1 << kShift))),
                static_cast<int>(std::lround(y * (1 << kShift)))};
    }
};

// The rings of a country in picture coordinates, once more shifted a turn west where the country
// reaches past 180° E.
std::vector<std::vector<cv::Point>> Rings(const CountryOutline& country, const Mapper& map) {
    std::vector<std::vector<cv::Point>> out;
    double east = -1e9;
    for (const auto& ring : country.rings)
        for (const auto& p : ring) east = std::max(east, p[0]);
    // A point at 190° lies beyond the right edge; the second copy puts it at -170°, near the left
    // edge. The parts of either copy outside the picture are clipped when drawn.
    for (double turn : {0.0, -360.0}) {
        if (turn != 0 && east <= 180.0) break;
        for (const auto& ring : country.rings) {
            std::vector<cv::Point> points;
            points.reserve(ring.size());
            for (const auto& p : ring) points.push_back(map(p[0] + turn, p[1]));
            out.push_back(std::move(points));
        }
    }
    return out;
}

bool ReadOceans(const std::string& path, std::vector<Ocean>& out, std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text, error)) {
        error = path + ": " + error;
        return false;
    }
    std::map<std::string, Ocean> byTag;
    std::istringstream lines(text);
    std::string line, tag;
    while (std::getline(lines, line)) {
        if (line.rfind("tag: ", 0) == 0) {
            std::istringstream fields(line.substr(5));
            fields >> tag;
            // The tag stays set for the lines that follow, which is how a later region line finds
            // its sea. A region before the first tag is ignored.
            std::getline(fields >> std::ws, byTag[tag].english);
        } else if (line.rfind("region: ", 0) == 0 && byTag.count(tag)) {
            Ocean& o = byTag[tag];
            if (std::sscanf(line.c_str() + 8, "%lf/%lf/%lf/%lf", &o.west, &o.east, &o.south, &o.north) != 4) {
                error = path + ": the region of " + tag + " is not west/east/south/north";
                return false;
            }
        }
    }
    // Output follows the order of kOceans, and one missing sea fails the whole read instead of
    // leaving a gap on the map.
    for (const auto& ocean : kOceans) {
        auto it = byTag.find(ocean.tag);
        if (it == byTag.end() || it->second.english.empty()) {
            error = path + ": no sea tagged " + ocean.tag;
            return false;
        }
        it->second.chinese = ocean.chinese;
        out.push_back(it->second);
    }
    return true;
}

// A name in two lines, Chinese over English, centred on `centre`; false when it is wider than
// `maxWidth` even at the smallest size.
bool PutName(cv::Ptr<cv::freetype::FreeType2>& font, cv::Mat& image, const std::string& chinese,
             const std::string& english, cv::Point centre, int height, int minHeight, int maxWidth,
             const cv::Scalar& colour, int halo) {
    // Starting at 44 with a minimum of 16, the sizes tried are 44, 36, 30, 25, 20 and 16. A start
    // below the minimum draws nothing and returns false.
    for (; height >= minHeight; height = height * 5 / 6) {
        // English is three fifths of the Chinese size but stops shrinking at three quarters of the
        // minimum: with a minimum of 16, size 44 gives 26 and size 16 gives 12, not 9.
        int englishHeight = std::max(minHeight * 3 / 4, height * 3 / 5);
        int baseline = 0;
        cv::Size zh = font->getTextSize(chinese, height, -1, &baseline);
        cv::Size en = font->getTextSize(english, englishHeight, -1, &baseline);
        if (std::max(zh.width, en.width) > maxWidth) continue;
        // Kept whole inside the picture.
        int textWidth = std::max(zh.width, en.width), textHeight = height + height / 8 + englishHeight;
        // The inner max keeps the upper bound from falling below the lower one when the text is
        // wider than the picture, which std::clamp does not allow.
        centre.x = std::clamp(centre.x, textWidth / 2 + 2,
                              std::max(textWidth / 2 + 2, image.cols - textWidth / 2 - 2));
        centre.y = std::clamp(centre.y, textHeight / 2 + 2,
                              std::max(textHeight / 2 + 2, image.rows - textHeight / 2 - 2));
        int top = centre.y - textHeight / 2;
        cv::Point zhAt(centre.x - zh.width / 2, top),
            enAt(centre.x - en.width / 2, top + height + height / 8);
        // Both halos are drawn before either line's letters, so the halo of one line cannot cover
        // the letters of the other.
        for (int pass = 0; pass < 2; ++pass) {
            const cv::Scalar& c = pass == 0 ? kHalo : colour;
            int thickness = pass == 0 ? halo : -1;
            font->putText(image, chinese, zhAt, height, c, thickness, cv::LINE_AA, false);
            font->putText(image, english, enAt, englishHeight, c, thickness, cv::LINE_AA, false);
        }
        return true;
    }
    return false;
}

}  // namespace

bool GlobePicture::CheckWidth(long long width, std::string& error) {
    // The height is half the width, so an odd width would not give an exact 2:1 picture. The long
    // long parameter lets a number too big for int be refused before it is narrowed.
    if (width >= kMinWidth && width <= kMaxWidth && width % 2 == 0) return true;
    error = "the width " + std::to_string(width) + " is not an even number from " +
            std::to_string(kMinWidth) + " to " + std::to_string(kMaxWidth);
    return false;
}

bool GlobePicture::Draw(const Options& options, cv::Mat& out, std::string& error) {
    if (!CheckWidth(options.width, error)) return false;
    const int width = options.width, height = width / 2;
    const double scale = width / 4096.0;
    const Mapper map{width, height};

    std::vector<CountryOutline> countries;
    // The step is 0.4 of a pixel in degrees, about 0.035° at width 4096, so dropped points lie too
    // close together to matter in the picture.
    if (!CountryOutlines::Read(options.outlines, 0.4 * 360.0 / width, countries, error)) return false;
    std::vector<Ocean> oceans;
    if (!ReadOceans(options.collections, oceans, error)) return false;
    std::string json, mo;
    std::map<std::string, std::string> zh;
    std::vector<CountryListReader::Country> names;
    if (!ReadWholeFile(options.isoCodesJson, json, error) || !ReadWholeFile(options.isoCodesZh, mo, error)) {
        error = "iso-codes: " + error;
        return false;
    }
    if (!MessageCatalogueReader::Parse(mo, options.isoCodesZh, zh, error) ||
        !CountryListReader::Read(json, options.isoCodesJson, zh, {}, names, error))
        return false;
    // Holds pointers into names, which must not be changed while this map is in use.
    std::map<std::string, const CountryListReader::Country*> nameOf;
    for (const auto& n : names) nameOf[n.alpha2] = &n;
    cv::Ptr<cv::freetype::FreeType2> font = cv::freetype::createFreeType2();
    try {
        font->loadFontData(options.font, 0);
    } catch (const cv::Exception&) {
        error = options.font + ": cannot load the font";
        return false;
    }

    // Which country each pixel shows: the colours, the neighbours and the labels' places come
    // from it.
    cv::Mat ids(height, width, CV_32S, cv::Scalar(0));
    std::vector<std::vector<std::vector<cv::Point>>> rings;
    for (size_t i = 0; i < countries.size(); ++i) {
        rings.push_back(Rings(countries[i], map));
        // All rings of a country go into one call, so a ring inside another leaves a hole. LINE_8
        // writes whole ids; smoothed edges would mix them into numbers of other countries. Where
        // outlines overlap, the later country wins.
        cv::fillPoly(ids, rings.back(), cv::Scalar(static_cast<double>(i + 1)), cv::LINE_8, kShift);
    }
    cv::Mat small;
    // Nearest-neighbour sampling copies ids unchanged, where interpolation would invent ones
    // between two countries. The size limit bounds the work of finding neighbours on large maps.
    cv::resize(ids, small, {std::min(width, 2048), std::min(height, 1024)}, 0, 0, cv::INTER_NEAREST);
    std::vector<int> colour = MapColouring::Colour(
        MapColouring::Neighbours(small, static_cast<int>(countries.size())), kLandColours);

    // The sea, with rings along the coasts as old maps draw them.
    cv::Mat land = ids > 0, seaDistance;
    // The transform measures the distance to the nearest zero pixel. Inverting the mask makes land
    // zero, so sea pixels get their distance from the coast and land itself gets 0.
    cv::distanceTransform(~land, seaDistance, cv::DIST_L2, 3);
    cv::Mat image(height, width, CV_8UC3, kSea);
    for (double ring : {6.0, 14.0, 26.0}) {
        // At width 4096 the bands cover distances over 6 up to 8.5, over 14 up to 16.5 and over 26
        // up to 28.5 pixels. Land, at distance 0, is in none of them.
        cv::Mat band = (seaDistance > ring * scale) & (seaDistance <= (ring + 2.5) * scale);
        image.setTo(kSeaRing, band);
    }
    for (int y = 0; y < height; ++y) {
        const int* id = ids.ptr<int>(y);
        cv::Vec3b* px = image.ptr<cv::Vec3b>(y);
        for (int x = 0; x < width; ++x)
            if (id[x] > 0) {
                const cv::Scalar& c = kLand[colour[id[x] - 1]];
                px[x] =
                    cv::Vec3b(static_cast<uchar>(c[0]), static_cast<uchar>(c[1]), static_cast<uchar>(c[2]));
            }
    }

    // The grid under the borders, every 15°, the equator and the prime meridian stronger.
    int thin = std::max(1, static_cast<int>(std::lround(1.5 * scale)));
    for (int lon = -180; lon <= 180; lon += 15)
        cv::line(image, map(lon, 90), map(lon, -90), kGrid, lon == 0 ? 2 * thin : thin, cv::LINE_AA, kShift);
    for (int lat = -75; lat <= 75; lat += 15)
        cv::line(image, map(-180, lat), map(180, lat), kGrid, lat == 0 ? 2 * thin : thin, cv::LINE_AA,
                 kShift);
    for (const auto& country : rings) cv::polylines(image, country, true, kBorder, thin, cv::LINE_AA, kShift);

    // Each country's label sits where it is farthest from its border; only countries roomy enough
    // for a legible name get one.
    cv::Mat inside(height, width, CV_8U, cv::Scalar(255));
    // Marks a pixel as border when its right or lower neighbour has another id. The right
    // neighbour wraps round, so a country lying across the picture's side edges is not cut there,
    // while the top and bottom rows count as borders.
    for (int y = 0; y < height; ++y) {
        const int* id = ids.ptr<int>(y);
        const int* below = ids.ptr<int>(std::min(y + 1, height - 1));
        uchar* mark = inside.ptr<uchar>(y);
        for (int x = 0; x < width; ++x)
            if (id[x] != id[(x + 1) % width] || id[x] != below[x] || y == 0 || y == height - 1) mark[x] = 0;
    }
    cv::Mat borderDistance;
    cv::distanceTransform(inside, borderDistance, cv::DIST_L2, 3);
    std::vector<float> best(countries.size(), 0.0f);
    std::vector<cv::Point> where(countries.size());
    for (int y = 0; y < height; ++y) {
        const int* id = ids.ptr<int>(y);
        const float* d = borderDistance.ptr<float>(y);
        // The strict comparison keeps the first of equally distant pixels in row order, so the
        // label's place is the same on every run.
        for (int x = 0; x < width; ++x)
            if (id[x] > 0 && d[x] > best[id[x] - 1]) best[id[x] - 1] = d[x], where[id[x] - 1] = {x, y};
    }
    const int halo = std::max(1, static_cast<int>(std::lround(2 * scale)));
    const int minHeight = std::max(8, static_cast<int>(std::lround(16 * scale)));
    for (size_t i = 0; i < countries.size(); ++i) {
        double radius = best[i];
        // Radii just above this limit still give no label: at width 4096 a radius of 25 makes size
        // 13, below the minimum of 16. A country without pixels has radius 0 and stops here.
        if (radius < 22 * scale) continue;
        auto name = nameOf.find(countries[i].code);
        // A code that iso-codes does not list gets the outline list's English name on both lines.
        std::string english = name != nameOf.end() ? name->second->english : countries[i].english;
        std::string chinese = name != nameOf.end() ? name->second->chinese : countries[i].english;
        int size = static_cast<int>(std::min(radius * 0.55, 44 * scale));
        // At radius 50 and width 4096 the text starts at size 27 and may be 130 pixels wide. The
        // result is ignored on purpose: a name that does not fit is left out and drawing goes on.
        PutName(font, image, chinese, english, where[i], size, minHeight, static_cast<int>(radius * 2.6),
                kCountryText, halo);
    }
    // Each ocean's name goes where its extent is farthest from land.
    for (const Ocean& ocean : oceans) {
        cv::Point top = map(ocean.west, ocean.north), bottom = map(ocean.east, ocean.south);
        // Shifting drops the fraction bits to give whole pixels for the loops below.
        int x0 = top.x >> kShift, x1 = bottom.x >> kShift;
        int y0 = std::max(0, top.y >> kShift), y1 = std::min(height - 1, bottom.y >> kShift);
        float far = -1;
        cv::Point at;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // A sea's extent may run past the side edges, so columns are wrapped: at width
                // 1024, -10 becomes 1014 and 1030 becomes 6. Adding the width handles the negative
                // remainder that C++ gives.
                int wrapped = ((x % width) + width) % width;
                float d = seaDistance.at<float>(y, wrapped);
                // Starting from -1 lets even a pixel on land, at distance 0, set a place.
                if (d > far) far = d, at = {wrapped, y};
            }
        int size = static_cast<int>(std::lround(60 * scale));
        PutName(font, image, ocean.chinese, ocean.english, at, size, minHeight, width / 4, kSeaText, halo);
    }
    // Reached only when every input was read, so a failed call leaves the caller's picture alone.
    out = image;
    return true;
}

// Only the paths follow the options; package names and licences are fixed text, so a change of
// default data source needs a change here too.
std::string GlobePicture::SourcesText(const Options& options) {
    return "The printed globe's picture (globe-content globe-picture) and what is made from it\n"
           "(tracking datasets, gores) come from these files of Debian packages:\n"
           "\n"
           "- Country outlines and the extents of the named seas: gmt-dcw, the Digital Chart of the\n"
           "  World for GMT (" +
           options.outlines.outlines + ", " + options.outlines.countries + ", " + options.collections +
           "),\n"
           "  licence LGPL-3+.\n"
           "- Country names in English and Chinese: iso-codes (" +
           options.isoCodesJson + ", " + options.isoCodesZh +
           "),\n"
           "  licence LGPL-2.1+.\n"
           "- The font of the names: fonts-wqy-microhei (" +
           options.font +
           "),\n"
           "  licence Apache-2.0 or GPL-3+ with the font exception.\n"
           "\n"
           "The Chinese names of the oceans are their usual names; the colours, the coast rings and\n"
           "the grid are drawn by the tool.\n";
}
