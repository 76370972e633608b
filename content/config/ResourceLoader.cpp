#include "content/config/ResourceLoader.h"

#include <cctype>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/core/Application.h"
#include "platform/core/WholeFile.h"
#include "platform/net/WebRequest.h"
#include "platform/resources/TextureDecoder.h"

namespace {

constexpr const char* kFileScheme = "file://";

// "file:///a/b%20c.png" -> "/a/b c.png".
std::string FilePath(const std::string& address) {
    std::string rest = address.substr(std::char_traits<char>::length(kFileScheme));
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Only a "%" followed by two hex digits is an escape; any other is copied as it stands. In
        // "b%20c" the digits "20" become character 32, a blank, and `i` skips both digits so that
        // "c" comes next. The casts are needed because isxdigit is undefined for negative char
        // values.
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            out += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}

}  // namespace

std::string ResourceLoader::StreamingAssetsAddress(const std::string& path) {
    // `path` has to be relative: std::filesystem drops the folder on the left when the right side
    // is absolute.
    return kFileScheme + (std::filesystem::path(Application::streamingAssetsPath()) / path).string();
}

Task ResourceLoader::Fetch(std::string path, std::shared_ptr<Fetched> out) {
    if (path.rfind(kFileScheme, 0) == 0) {
        // The engine's web requests speak only http(s); files are read here, a frame later, as
        // a fetch would answer.
        co_await NextFrame{};
        std::string file = FilePath(path);
        std::string error;
        // Directories are ruled out first, since on some systems opening one for reading succeeds.
        if (std::filesystem::is_directory(file) || !ReadWholeFile(file, out->bytes, error))
            out->error = "Cannot open " + path;
        out->done = true;
        co_return;
    }
    auto request = WebRequest::Get(path);
    co_await request->SendWebRequest();
    if (request->result() != WebRequest::Result::Success) {
        // The text must not be empty, because Load tells failure from success only by whether
        // `error` is empty.
        out->error = request->error().empty() ? "Request failed" : request->error();
    } else {
        const auto& data = request->downloadHandler->data();
        // Copied before the request is disposed, so the result does not depend on the request's
        // lifetime.
        out->bytes.assign(data.begin(), data.end());
    }
    request->Dispose();
    out->done = true;
}

// `name` is the address when called from Load. It becomes the asset's name and the start of a
// picture's decoding error.
std::shared_ptr<Asset> ResourceLoader::Make(AssetKind kind, const std::string& name, const std::string& bytes,
                                            std::string& error) {
    switch (kind) {
        case AssetKind::Texture:
        case AssetKind::Sprite: {
            auto texture = DecodeTexture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
            if (!texture) {
                error = name + ": " + error;
                return nullptr;
            }
            texture->name = name;
            if (kind == AssetKind::Texture) return texture;
            // A 6 x 4 texture gives the rect (0, 0, 6, 4), with the pivot at its middle.
            Rect whole(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height));
            auto sprite = Sprite::Create(texture, whole, {0.5f, 0.5f});
            sprite->name = name;
            return sprite;
        }
        case AssetKind::Audio:
            return AudioClip::Decode(bytes, name, error);
        default:
            error = kUnsupportedKind;
            return nullptr;
    }
}
