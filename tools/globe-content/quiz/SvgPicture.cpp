/*
 * Builds label cards as SVG text and turns SVG into PNG files through an outside program. Card
 * only returns a string, with its texts passed through Escape, and Render takes any such string,
 * writes it to a temporary file beside the target and runs the renderer on it.
 */
#include "tools/globe-content/quiz/SvgPicture.h"

#include <filesystem>
#include <fstream>

#include "tools/globe-content/ProgramRunner.h"

namespace fs = std::filesystem;

// Replaces the three characters that would end or open markup inside element text; quotes pass
// unchanged, so the result does not suit an attribute value.
std::string SvgPicture::Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string SvgPicture::Card(int width, int height, const std::string& fill, const std::string& first,
                             const std::string& second, int fontSize) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\">";
    // The 2 px inset leaves room for the 3 px stroke, which reaches 1.5 px outside the rectangle.
    svg += "<rect x=\"2\" y=\"2\" rx=\"18\" ry=\"18\" width=\"" + std::to_string(width - 4) + "\" height=\"" +
           std::to_string(height - 4) + "\" fill=\"" + fill + "\" stroke=\"#1D3B8F\" stroke-width=\"3\"/>";
    auto line = [&](const std::string& text, double y, int size) {
        return "<text x=\"" + std::to_string(width / 2) + "\" y=\"" + std::to_string(int(y)) +
               "\" text-anchor=\"middle\" dominant-baseline=\"middle\" font-family=\"" + kFont +
               "\" font-size=\"" + std::to_string(size) + "\" fill=\"#1D3B8F\">" + Escape(text) + "</text>";
    };
    if (second.empty()) {
        svg += line(first, height / 2.0, fontSize);
    } else {
        svg += line(first, height * 0.38, fontSize);
        // On a card 100 high with size 30, the lines sit at 38 and 72, the second at size 20.
        svg += line(second, height * 0.72, fontSize * 2 / 3);
    }
    return svg + "</svg>\n";
}

bool SvgPicture::Render(const std::string& rsvg, const std::string& svg, const std::string& png,
                        std::string& error) {
    std::error_code ec;
    fs::create_directories(fs::path(png).parent_path(), ec);
    std::string source = png + ".svg";
    {
        // The inner block closes the stream, so the text is on disk before the renderer opens it.
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out << svg;
        if (!out) {
            error = source + ": cannot be written";
            return false;
        }
    }
    std::string why;
    bool ok = ProgramRunner::Run({rsvg, "-o", png, source}, why);
    fs::remove(source, ec);
    if (!ok) error = why + " to render " + png + "; install librsvg2-bin";
    return ok;
}
