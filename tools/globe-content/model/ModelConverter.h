#pragma once
// `globe-content model IN OUT.glb`: a model in any format the importer reads becomes a normalised
// glTF binary: centred on the origin, scaled so that it stands `heightMetres` high, decimated to
// at most `maxTriangles`, its pictures inside the file.
#include <cstddef>
#include <string>

class ModelConverter {
public:
    // What a phone draws smoothly next to the globe and the rest of a module scene.
    static constexpr size_t kDefaultMaxTriangles = 50'000;

    struct Options {
        std::string input;
        std::string output;
        float heightMetres = 1.0f;
        size_t maxTriangles = kDefaultMaxTriangles;
        // The input's up axis ("+y", "-z", ...); empty: as the file says.
        std::string up;
    };
    struct Result {
        size_t trianglesIn = 0;
        size_t trianglesOut = 0;
        size_t pictures = 0;
    };

    static bool Convert(const Options& options, Result& result, std::string& error);
};
