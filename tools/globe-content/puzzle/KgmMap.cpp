/*
 * Turns a KGeography description into divisions and loads the colour-coded picture that belongs to
 * it. Read parses the XML first, because the picture's file name comes from there and is resolved
 * against the description's own folder. It then decodes the picture and repacks it as RGB rows
 * from the top down, so that its pixels can be compared with the divisions' colours.
 */
#include "tools/globe-content/puzzle/KgmMap.h"

#include <filesystem>

#include <pugixml.hpp>

#include "platform/core/WholeFile.h"
#include "platform/resources/TextureDecoder.h"

// Trims the whitespace around the child's text. A missing child and a blank one both give "".
static std::string TextOf(const pugi::xml_node& node, const char* child) {
    std::string text = node.child(child).text().get();
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool KgmMap::Parse(const std::string& xml, const std::string& label, KgmMap& out, std::string& error,
                   bool needColours) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    pugi::xml_node map = doc.child("map");
    // A parser message is added when the XML is malformed; well-formed XML without a <map> root
    // gets the plain message.
    if (!parsed || !map) {
        error = label + ": not a KGeography map" +
                (parsed ? std::string() : std::string(": ") + parsed.description());
        return false;
    }
    // Clears what an earlier parse left, so divisions do not pile up. A later failure can leave
    // `out` partly filled.
    out = {};
    out.mapFile = TextOf(map, "mapFile");
    out.name = TextOf(map, "name");
    for (pugi::xml_node d : map.children("division")) {
        Division division;
        division.name = TextOf(d, "name");
        division.capital = TextOf(d, "capital");
        division.flag = TextOf(d, "flag");
        division.ignore = TextOf(d, "ignore");
        pugi::xml_node colour = d.child("color");
        // -1 stands for a missing or non-numeric channel, which the range check below rejects; 0
        // would pass as a real colour.
        int rgb[3] = {colour.child("red").text().as_int(-1), colour.child("green").text().as_int(-1),
                      colour.child("blue").text().as_int(-1)};
        // This exempts a division with no colour element at all; one that has the element must
        // still have three valid channels.
        if (!needColours && colour.empty()) {
            out.divisions.push_back(std::move(division));
            continue;
        }
        for (int c : rgb)
            if (c < 0 || c > 255) {
                error = label + ": the division \"" + division.name + "\" has no colour";
                return false;
            }
        division.red = uint8_t(rgb[0]);
        division.green = uint8_t(rgb[1]);
        division.blue = uint8_t(rgb[2]);
        out.divisions.push_back(std::move(division));
    }
    if (out.mapFile.empty() || out.divisions.empty()) {
        error = label + ": no map picture or no divisions";
        return false;
    }
    return true;
}

bool KgmMap::Read(const std::string& path, KgmMap& out, int& width, int& height, std::vector<uint8_t>& rgb,
                  std::string& error) {
    std::string kgm, png;
    if (!ReadWholeFile(path, kgm, error) || !Parse(kgm, path, out, error)) return false;
    std::string picture = (std::filesystem::path(path).parent_path() / out.mapFile).string();
    if (!ReadWholeFile(picture, png, error)) return false;
    auto texture = DecodeTexture(reinterpret_cast<const uint8_t*>(png.data()), png.size(), error);
    if (!texture) {
        // The decoder's message does not have to name the file, so the path is put in front.
        error = picture + ": " + error;
        return false;
    }
    width = texture->width;
    height = texture->height;
    // The decoder gives the bottom row first.
    rgb.assign(size_t(width) * size_t(height) * 3, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Flips the rows and drops alpha: in a picture 4 rows high, output row 0 is read from
            // row 3, taking 3 of every 4 bytes.
            const uint8_t* s = &texture->pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
            std::copy(s, s + 3, &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]);
        }
    return true;
}
