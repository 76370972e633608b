/*
 * Measures how well the texts on screen stand out from what is behind them, using the pixels of a
 * drawn frame and the WCAG contrast formula. Measure goes through the Text objects, drops those
 * that cannot be seen, and turns each remaining rectangle into a pixel box. BackgroundUnder
 * estimates the background colour in that box, and ContrastRatio compares it with the text's
 * colour as drawn. Screen y is used directly as the row index, so the frame's rows must run in the
 * same direction as screen coordinates.
 */
#include "desktop/TextContrast.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"

namespace {

// Undoes the sRGB curve, since luminance has to be summed from linear light. The clamp keeps
// colours outside 0..1 from leaving that range.
double Linear(float channel) {
    double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Glyph edges mix the text's colour into the background; pixels this far (RGB, 0..1 per channel)
// from the text's colour are background.
constexpr float kFarFromText = 0.25f;
// Large rectangles are sampled on a grid of about this many pixels.
constexpr long kMaxSamples = 40000;

// An empty string counts too, because all_of is true when there is nothing to test.
bool EmptyText(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
}

// Covered: the topmost graphic at the centre of the text's rectangle is another one, drawn over it.
bool Covered(Text* text, Vector2 centre) {
    // A text that ignores raycasts would never be hit and would look covered by whatever lies
    // behind it, so it is made a target for this one query and then set back.
    bool wasTarget = text->raycastTarget;
    text->raycastTarget = true;
    std::vector<RaycastResult> hits = GraphicRaycaster::RaycastAll(centre);
    text->raycastTarget = wasTarget;
    // No hit at all (raycasts blocked above it): nothing tells it is covered.
    return !hits.empty() && hits.front().graphic.Get() != text;
}

}  // namespace

// The weights add up to 1, so white gives 1 and black 0.
double TextContrastMeter::RelativeLuminance(Color c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

// The order of the colours does not matter. Equal colours give 1, and black on white gives 1.05 /
// 0.05 = 21.
double TextContrastMeter::ContrastRatio(Color a, Color b) {
    double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// x1 and y1 are exclusive. Returning the foreground means no background was found, which Measure
// then reports as a ratio of about 1.
Color TextContrastMeter::BackgroundUnder(const FramePixels& frame, int x0, int y0, int x1, int y1,
                                         Color foreground) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, frame.width);
    y1 = std::min(y1, frame.height);
    if (x1 <= x0 || y1 <= y0) return foreground;
    long area = static_cast<long>(x1 - x0) * (y1 - y0);
    // 800x200 pixels are 4 times kMaxSamples, so the step is 2 and 40000 are read. The root is
    // rounded down, so a box just under that size is still read in full.
    int step = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(area) / kMaxSamples)));
    std::vector<uint8_t> channel[3];
    for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) {
            const uint8_t* p = frame.rgba.data() + (static_cast<size_t>(y) * frame.width + x) * 4;
            float dr = p[0] / 255.0f - foreground.r, dg = p[1] / 255.0f - foreground.g,
                  db = p[2] / 255.0f - foreground.b;
            // For black text a grey of 0.1 is about 0.17 away and skipped, while a grey of 0.5 is
            // about 0.87 away and kept.
            if (std::sqrt(dr * dr + dg * dg + db * db) < kFarFromText) continue;
            for (int i = 0; i < 3; ++i) channel[i].push_back(p[i]);
        }
    if (channel[0].empty()) return foreground;
    float median[3];
    for (int i = 0; i < 3; ++i) {
        // A median ignores a few stray pixels that would shift an average. Each channel has its
        // own, so the result need not be a colour that occurs in the frame.
        auto middle = channel[i].begin() + static_cast<long>(channel[i].size() / 2);
        std::nth_element(channel[i].begin(), middle, channel[i].end());
        median[i] = *middle / 255.0f;
    }
    return {median[0], median[1], median[2], 1};
}

std::vector<TextContrast> TextContrastMeter::Measure(const FramePixels& frame) {
    std::vector<TextContrast> out;
    for (Text* text : FindObjectsOfType<Text>()) {
        if (!text->enabled() || EmptyText(text->text) || text->canvasRenderer().cull) continue;
        Color colour = text->EffectiveColor();
        if (colour.a < 0.05f) continue;
        RectTransform* rect = text->rectTransform();
        if (!rect) continue;
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        Camera* cam = RectTransformUtility::EventCameraFor(rect);
        // The bounds start inside out so that the first corner sets all four. A rotated text gets
        // the upright box around it.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Vector3& corner : corners) {
            Vector2 s = RectTransformUtility::WorldToScreenPoint(cam, corner);
            minX = std::min(minX, s.x);
            minY = std::min(minY, s.y);
            maxX = std::max(maxX, s.x);
            maxY = std::max(maxY, s.y);
        }
        // Rounds outwards to take in partly covered pixels: 10.3 to 20.2 becomes 10 to 21, end
        // excluded.
        int x0 = std::max(0, static_cast<int>(std::floor(minX))),
            y0 = std::max(0, static_cast<int>(std::floor(minY)));
        int x1 = std::min(frame.width, static_cast<int>(std::ceil(maxX)));
        int y1 = std::min(frame.height, static_cast<int>(std::ceil(maxY)));
        if (x1 <= x0 || y1 <= y0) continue;  // off the screen
        // The centre is that of the part on the screen, since the box has already been clipped.
        if (Covered(text, {(x0 + x1) / 2.0f, (y0 + y1) / 2.0f})) continue;
        Color opaque{colour.r, colour.g, colour.b, 1};
        Color background = BackgroundUnder(frame, x0, y0, x1, y1, opaque);
        // A translucent text shows its background through it.
        Color drawn{colour.r * colour.a + background.r * (1 - colour.a),
                    colour.g * colour.a + background.g * (1 - colour.a),
                    colour.b * colour.a + background.b * (1 - colour.a), 1};
        out.push_back(
            {text->transform()->GetPath(), text->text, ContrastRatio(drawn, background), drawn, background});
    }
    return out;
}
