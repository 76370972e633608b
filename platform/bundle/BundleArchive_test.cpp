/*
 * Runs a table of file names and contents through GuessBundleAssetKind and compares each result
 * with the expected kind, naming the file when one differs.
 */
#include "platform/bundle/BundleArchive.h"

#include <gtest/gtest.h>

// The rows also cover the less plain cases: an upper-case extension, a document with both "scene"
// and "objects", JSON that does not parse, an unlisted extension, and a dot that sits only in a
// folder name.
TEST(BundleArchive, GuessesKindsFromNameAndContent) {
    struct Case {
        const char* name;
        const char* bytes;
        BundleAssetKind kind;
    } cases[] = {
        {"flags/CN.PNG", "", BundleAssetKind::Texture},
        {"photo.jpeg", "", BundleAssetKind::Texture},
        {"voice/dino.ogg", "", BundleAssetKind::Audio},
        {"voice/dino.wav", "", BundleAssetKind::Audio},
        {"models/t-rex.glb", "", BundleAssetKind::Mesh},
        {"models/rock.obj", "", BundleAssetKind::Mesh},
        {"fonts/kai.ttf", "", BundleAssetKind::Font},
        {"ConfigDinosaurSet.xml", "<a/>", BundleAssetKind::Text},
        {"scenes/Dinosaur.json", R"({"scene":"Dinosaur","objects":[]})", BundleAssetKind::Scene},
        {"Prefabs/Panel.json", R"({"objects":[]})", BundleAssetKind::Template},
        {"records.json", R"({"items":[]})", BundleAssetKind::Text},
        {"broken.json", "{", BundleAssetKind::Text},
        {"film.mp4", "", BundleAssetKind::Bytes},
        {"folder.v2/README", "", BundleAssetKind::Bytes},
    };
    for (const Case& c : cases) EXPECT_EQ(GuessBundleAssetKind(c.name, c.bytes), c.kind) << c.name;
}
