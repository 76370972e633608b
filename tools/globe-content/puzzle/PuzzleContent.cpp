/*
 * Builds the map puzzles: for each entry of kPuzzles it reads and cuts a map, writes the board,
 * the full picture and the pieces as PNG, and puts matching objects into the scene. The scene must
 * already hold the map object and the list's content object, whose children are replaced. A
 * piece's name links its picture, map object, list row and voice clip, so these must stay in step.
 * After the puzzles come a note on sources and the shared sounds. The first failure stops the
 * work, leaving earlier files and scene changes in place.
 */
#include "tools/globe-content/puzzle/PuzzleContent.h"
#include "tools/globe-content/puzzle/GameFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/core/AsciiCase.h"
#include "platform/core/WholeFile.h"
#include "tools/globe-content/NarrationWriter.h"
#include "tools/globe-content/puzzle/GameSounds.h"
#include "tools/globe-content/puzzle/KgmMap.h"
#include "tools/globe-content/puzzle/KgmTranslations.h"
#include "tools/globe-content/puzzle/PuzzleCutter.h"
#include "tools/globe-content/puzzle/RgbaPng.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

// Sprites are 100 pixels to a world unit.
constexpr float kPixelsPerUnit = 100;
// The list's pictures fit this box (canvas units).
constexpr float kRowPicture = 150;
constexpr float kRowHeight = 170;

// One puzzle to build. `key` names its picture folder, `objectName` is the stem of its scene
// objects, and `scale` and `minPixels` are passed on to the cutter.
struct Puzzle {
    const char* key;         // "china": objects "ChinaMap" and "Canvas/ChinaList"
    const char* objectName;  // "China"
    const char* kgm;
    float scale;
    int minPixels;
};

// The world map is small in KGeography; it is enlarged so that its continents drag as well as
// China's provinces do. Places of fewer pixels (Macao) stay painted on the board.
constexpr Puzzle kPuzzles[] = {
    {"china", "China", "china.kgm", 1.0f, 60},
    {"world", "World", "world_continents.kgm", 1.25f, 60},
};

// Walks a path such as "Canvas/ChinaList" one name at a time. It follows the first object of a
// matching name and does not try later siblings of that name. The pointer refers into the scene,
// so adding to or removing from the arrays that hold the object would invalidate it.
ojson* FindObject(ojson& objects, const std::string& path) {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (ojson& o : objects)
        if (o.value("name", "") == head) {
            if (slash == std::string::npos) return &o;
            if (!o.contains("children")) return nullptr;
            return FindObject(o["children"], path.substr(slash + 1));
        }
    return nullptr;
}

// Three decimals are a tenth of a pixel at 100 pixels a unit, enough for placing pieces.
float Round3(float v) {
    return std::round(v * 1000) / 1000;
}

// The colour-coded pixels are needed just for cutting, so they are dropped here; the caller keeps
// the map and the cut.
bool ReadMap(const Puzzle& p, const PuzzleContent::Options& o, KgmMap& map, PuzzleCutter::Cut& cut,
             std::string& error) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    return KgmMap::Read((fs::path(o.kgeography) / p.kgm).string(), map, width, height, rgb, error) &&
           PuzzleCutter::Make(width, height, rgb, map, p.scale, p.minPixels, cut, error);
}

ojson SpriteObject(const std::string& name, const std::string& sprite, int order, ojson position) {
    return {{"name", name},
            {"transform", {{"position", position}}},
            {"components",
             ojson::array({{{"type", "SpriteRenderer"}, {"sprite", sprite}, {"sortingOrder", order}}})}};
}

}  // namespace

// Lower case with underscores, so "Inner Mongolia" becomes "inner_mongolia". The name serves in
// file names as well as in scene objects.
std::string PuzzleContent::PieceName(const std::string& place) {
    std::string name = ToLowerAscii(place);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

bool PuzzleContent::Write(ojson& scene, const fs::path& root, const Options& o, int& clips,
                          std::string& error) {
    KgmTranslations zh;
    // Loaded before anything is written, so a missing catalogue leaves no files behind.
    if (!zh.Load(o.kgeographyZh, error)) return false;
    fs::path bundle = root / "pintu-scene";
    fs::path voice = root / kVoiceBundle;
    std::string note =
        "Map puzzle pieces cut from kgeography-data's colour-coded maps "
        "(/usr/share/kgeography, GPL-2+, KDE); Chinese names from its zh_CN translation.\n";
    ojson& objects = scene["objects"];
    for (const Puzzle& p : kPuzzles) {
        KgmMap map;
        PuzzleCutter::Cut cut;
        if (!ReadMap(p, o, map, cut, error)) return false;
        // The path is relative to the bundle and used twice: with ".png" for the file and without
        // it for the sprite's name in the scene.
        const std::string folder = std::string("puzzle/") + p.key + "/";
        if (!PutGameFile(bundle / (folder + "board.png"),
                         RgbaPng::Encode(cut.board.width, cut.board.height, cut.board.rgba), error) ||
            !PutGameFile(bundle / (folder + "full.png"),
                         RgbaPng::Encode(cut.full.width, cut.full.height, cut.full.rgba), error))
            return false;
        const std::string mapName = std::string(p.objectName) + "Map";
        ojson* mapObject = FindObject(objects, mapName);
        ojson* list = FindObject(objects, "Canvas/" + std::string(p.objectName) + "List/Viewport/Content");
        if (!mapObject || !list) {
            error = "the puzzle scene has no object \"" + mapName + "\" or no list for it";
            return false;
        }
        // The picture's size in world units, used for the collider and for centring the pieces.
        const float w = float(cut.full.width) / kPixelsPerUnit, h = float(cut.full.height) / kPixelsPerUnit;
        (*mapObject)["components"] =
            ojson::array({{{"type", "SpriteRenderer"}, {"sprite", folder + "board"}, {"sortingOrder", 0}},
                          {{"type", "BoxCollider"}, {"size", {w, h, 0.01}}},
                          {{"type", "PTMap"}, {"fullmap", {{"ref", mapName + "/FullMap"}}}}});
        // The name must stay "FullMap", because PTMap's reference above points to it. Sorting
        // orders 0, 1 and 2 put the full picture over the board and the pieces over both.
        ojson children = ojson::array({SpriteObject("FullMap", folder + "full", 1, {0, 0, 0})});
        ojson rows = ojson::array();
        std::string names;
        for (const PuzzleCutter::Piece& piece : cut.pieces) {
            const std::string name = PieceName(piece.division->name);
            // A place without a translation keeps its catalogue text, which is then shown and
            // spoken as it is.
            const std::string chinese = zh.Find(piece.division->name, {p.kgm});
            const int pw = piece.picture.width, ph = piece.picture.height;
            if (!PutGameFile(bundle / (folder + name + ".png"), RgbaPng::Encode(pw, ph, piece.picture.rgba),
                             error))
                return false;
            // Turns the piece's top-left pixel into its centre, measured from the middle of the
            // map. On a map 400 pixels wide, a piece 50 wide at x = 0 gets 0.25 - 2 = -1.75.
            float cx = (float(piece.x) + pw / 2.0f) / kPixelsPerUnit - w / 2;
            // Pixel rows run downwards and the scene's y upwards, hence the subtraction from the
            // top edge.
            float cy = h / 2 - (float(piece.y) + ph / 2.0f) / kPixelsPerUnit;
            children.push_back(SpriteObject(name, folder + name, 2, {Round3(cx), Round3(cy), 0}));
            // Shrinks by the longer side and does not enlarge: 300 by 120 pixels gives 0.5, while
            // 100 by 80 stays at 1.
            float fit = Round3(std::min(1.0f, kRowPicture / float(std::max(pw, ph))));
            rows.push_back(
                {{"name", name},
                 {"rect", {{"size", {0, kRowHeight}}}},
                 {"components",
                  ojson::array({{{"type", "Image"}, {"color", {1, 1, 1, 0}}}, {{"type", "PTListItem"}}})},
                 {"children",
                  ojson::array(
                      {{{"name", "ContentArea"},
                        {"rect",
                         {{"anchorMin", {0, 0}},
                          {"anchorMax", {1, 1}},
                          {"size", {0, -30}},
                          {"anchoredPosition", {0, 15}}}},
                        {"children",
                         ojson::array({{{"name", "Image"},
                                        {"rect", {{"size", {pw, ph}}}},
                                        {"transform", {{"scale", {fit, fit, 1}}}},
                                        {"components",
                                         ojson::array({{{"type", "Image"}, {"sprite", folder + name}}})}}})}},
                       {{"name", "Label"},
                        {"rect",
                         {{"anchorMin", {0, 0}},
                          {"anchorMax", {1, 0}},
                          {"pivot", {0.5, 0}},
                          {"size", {0, 30}}}},
                        {"components", ojson::array({{{"type", "Text"},
                                                      {"text", chinese},
                                                      {"fontSize", 24},
                                                      {"alignment", "MiddleCenter"},
                                                      {"color", "#1D3B8F"},
                                                      {"raycastTarget", false}}})}}})}});
            names += (names.empty() ? "" : ", ") + chinese;
            if (o.voices) {
                // The clip speaks the same Chinese name as the row's label, in Mandarin ("cmn"),
                // and is filed under the piece's name.
                if (!NarrationWriter::Speak(o.espeak, "cmn", chinese, (voice / (name + ".wav")).string(),
                                            error))
                    return false;
                // Adds to the caller's running count, which is not reset here.
                ++clips;
            }
        }
        (*mapObject)["children"] = children;
        (*list)["children"] = rows;
        note += std::string(p.objectName) + " (" + p.kgm + ", " + std::to_string(cut.pieces.size()) +
                " pieces): " + names + "\n";
    }
    // The 60 repeats `minPixels` from kPuzzles, so a change there must be made here too.
    note += "Pieces are the map's places of at least 60 pixels; smaller ones stay on the board.\n";
    // The tracks and effects are written even when `voices` is off. Each pair is clip name, then
    // theme sound: "hit.ogg" is a copy of "bell.oga".
    return PutGameFile(bundle / "about.txt", note, error) &&
           GameSounds::Write(voice, o.soundTheme, {{"hit", "bell"}, {"success", "complete"}}, error);
}
