/*
 * Validates raw kind numbers, maps archive kinds to names and engine kinds, and picks an archive
 * kind for a file. The functions share no state and can be called in any order. Only the guess
 * looks at content, and only for .json files; otherwise the lowered extension decides, with Bytes
 * as the answer when nothing matches.
 */
#include "platform/bundle/BundleArchive.h"

#include <nlohmann/json.hpp>

#include "platform/core/AsciiCase.h"

bool IsKnownKind(uint8_t kind) {
    // The bounds are the first and last BundleAssetKind values, so a new kind has to move them
    // too, or BundleReader::Parse rejects its entries.
    return kind >= 1 && kind <= 9;
}

const char* BundleAssetKindName(BundleAssetKind kind) {
    switch (kind) {
        case BundleAssetKind::Text:
            return "text";
        case BundleAssetKind::Texture:
            return "texture";
        case BundleAssetKind::Audio:
            return "audio";
        case BundleAssetKind::Mesh:
            return "mesh";
        case BundleAssetKind::Template:
            return "template";
        case BundleAssetKind::Scene:
            return "scene";
        case BundleAssetKind::Font:
            return "font";
        case BundleAssetKind::Bytes:
            return "bytes";
        case BundleAssetKind::Manifest:
            return "manifest";
    }
    return "?";
}

AssetKind ToAssetKind(BundleAssetKind kind) {
    switch (kind) {
        case BundleAssetKind::Text:
            return AssetKind::Text;
        case BundleAssetKind::Texture:
            return AssetKind::Texture;
        case BundleAssetKind::Audio:
            return AssetKind::Audio;
        case BundleAssetKind::Mesh:
            return AssetKind::Mesh;
        case BundleAssetKind::Template:
            return AssetKind::Template;
        case BundleAssetKind::Scene:
            return AssetKind::Scene;
        case BundleAssetKind::Font:
            return AssetKind::Font;
        case BundleAssetKind::Bytes:
            return AssetKind::Bytes;
        case BundleAssetKind::Manifest:
            return AssetKind::Text;
    }
    return AssetKind::Bytes;
}

BundleAssetKind GuessBundleAssetKind(std::string_view fileName, std::string_view bytes) {
    std::string lower = ToLowerAscii(fileName);
    size_t slash = lower.find_last_of('/');
    size_t dot = lower.find_last_of('.');
    // A dot before the last slash belongs to a folder: in "folder.v2/README" the dot is at 6 and
    // the slash at 9, so there is no extension.
    std::string ext =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : lower.substr(dot);
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return BundleAssetKind::Texture;
    if (ext == ".wav" || ext == ".ogg") return BundleAssetKind::Audio;
    if (ext == ".glb" || ext == ".gltf" || ext == ".obj") return BundleAssetKind::Mesh;
    if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") return BundleAssetKind::Font;
    if (ext == ".txt" || ext == ".xml" || ext == ".csv" || ext == ".md" || ext == ".bytes")
        return BundleAssetKind::Text;
    if (ext == ".json") {
        // With exceptions off, malformed JSON gives a discarded value that is not an object, so
        // "{" ends up as Text.
        auto doc = nlohmann::json::parse(bytes, nullptr, false);
        // Tested before "objects", because a scene document may hold both keys.
        if (doc.is_object() && doc.contains("scene")) return BundleAssetKind::Scene;
        if (doc.is_object() && doc.contains("objects")) return BundleAssetKind::Template;
        return BundleAssetKind::Text;
    }
    return BundleAssetKind::Bytes;
}
