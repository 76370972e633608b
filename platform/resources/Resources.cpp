/*
 * Loads assets by path without extension from the resources folder and caches them per engine. A
 * request is normalized, looked up in the cache under kind and path, and otherwise tried against a
 * table of loaders by kind and extension, with a search by file name as the last step for text and
 * bytes. The loader table is shared by the whole process, while the cache, the shared textures and
 * the waiting asynchronous requests are services of the current engine. Asynchronous requests are
 * finished by a frame hook that calls the ordinary load.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/PathInside.h"
#include "platform/core/WholeFile.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/resources/TextureDecoder.h"

namespace fs = std::filesystem;

namespace {

// Ties a kind and its extensions to a load function. A loader answers an asset, or null with an
// error text when the file is bad, or null without a text when the file is simply not of its kind;
// the search goes on in that last case alone.
struct LoaderEntry {
    AssetKind kind;
    std::vector<std::string> extensions;
    AssetFileLoader load;
};

// Texture2D objects by file, so a sprite and a texture of the same picture share the pixels.
struct TextureShare : EngineService {
    // Weak, so this table does not keep pixels alive; an expired entry is replaced when the file
    // is decoded again.
    std::map<std::string, std::weak_ptr<Texture2D>> byFile;
};

// Answers the texture still in use for this file, or decodes it. Failures are not remembered, so a
// later call tries the file again.
std::shared_ptr<Texture2D> SharedTexture(const std::string& file, std::string& error) {
    auto& share = Engine::Current().Service<TextureShare>().byFile;
    if (auto it = share.find(file); it != share.end())
        if (auto tex = it->second.lock()) return tex;
    std::string bytes;
    if (!ReadWholeFile(file, bytes, error)) return nullptr;
    auto tex = DecodeTexture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
    if (!tex) return nullptr;
    share[file] = tex;
    return tex;
}

std::shared_ptr<Asset> LoadText(const std::string& file, std::string& error) {
    auto asset = std::make_shared<TextAsset>();
    if (!ReadWholeFile(file, asset->text, error)) return nullptr;
    return asset;
}

std::shared_ptr<Asset> LoadTemplate(const std::string& file, std::string& error) {
    std::string text;
    if (!ReadWholeFile(file, text, error)) return nullptr;
    // The last argument switches exceptions off; bad JSON then comes back as a discarded value.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    // Scenes and plain data files are JSON too; they are simply not templates.
    if (!doc.is_object() || !doc.contains("objects") || doc.contains("scene")) return nullptr;
    // The name stays empty here because a loader sees just the file; Resources::Load fills in the
    // resource path.
    return TemplateAsset::FromJson(std::move(doc), "", error);
}

std::shared_ptr<Asset> LoadFont(const std::string& file, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes, error)) return nullptr;
    auto font = std::make_shared<Font>();
    font->path = file;
    font->data.assign(bytes.begin(), bytes.end());
    return font;
}

const std::vector<std::string>& TextExtensions() {
    static const std::vector<std::string> exts{".txt", ".json", ".xml", ".bytes", ".csv", ".md"};
    return exts;
}

// The order of the table is the order of the search. For AssetKind::Any a ".json" file is thus
// tried as a template first, and as text if the template loader declines it.
std::vector<LoaderEntry>& Loaders() {
    // Function-local so that registrations from other libraries' static initialisers find the
    // built-in loaders already in place, whatever the initialisation order.
    static std::vector<LoaderEntry> table = [] {
        std::vector<LoaderEntry> t;
        t.push_back({AssetKind::Template, {".json"}, LoadTemplate});
        t.push_back({AssetKind::Texture,
                     {".png", ".jpg", ".jpeg"},
                     [](const std::string& f, std::string& e) -> std::shared_ptr<Asset> {
                         return SharedTexture(f, e);
                     }});
        // Makes a new sprite over the shared texture with a rect covering the whole picture, so 64
        // by 32 pixels give Rect(0, 0, 64, 32).
        t.push_back({AssetKind::Sprite,
                     {".png", ".jpg", ".jpeg"},
                     [](const std::string& f, std::string& e) -> std::shared_ptr<Asset> {
                         auto tex = SharedTexture(f, e);
                         if (!tex) return nullptr;
                         return Sprite::Create(
                             tex, Rect(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)),
                             {0.5f, 0.5f}, 100.0f);
                     }});
        t.push_back({AssetKind::Font, {".ttf", ".otf", ".ttc"}, LoadFont});
        t.push_back({AssetKind::Text, TextExtensions(), LoadText});
        return t;
    }();
    return table;
}

// A loaded asset with the state of its file at load time, which UnloadUnusedAssets compares with
// the disk.
struct CachedAsset {
    std::shared_ptr<Asset> asset;
    std::string file;
    fs::file_time_type written;
    uintmax_t size = 0;

    bool FileChanged() const {
        std::error_code ec;
        auto now = fs::last_write_time(file, ec);
        // A file that is gone or cannot be examined counts as changed, so its asset does not stay
        // cached.
        if (ec) return true;
        auto bytes = fs::file_size(file, ec);
        // The size is compared as well, since a rewrite within one tick of the file clock leaves
        // the time as it was.
        return ec || now != written || bytes != size;
    }
};

struct ResourcesState : EngineService {
    // The kind is part of the key because one path can name several assets: a picture loaded as
    // texture and as sprite has two entries.
    std::map<std::pair<int, std::string>, CachedAsset> cache;
    std::string cacheRoot;  // the resources folder the cached assets came from
    struct Wanted {
        ResourceRequestPtr request;
        std::string path;
        AssetKind kind;
    };
    std::vector<Wanted> waiting;
    // Keeps the frame hook from being added again with each asynchronous request.
    bool hooked = false;
};

ResourcesState& State() {
    return Engine::Current().Service<ResourcesState>();
}

// Resolves links and dots so that the same folder gives the same string, which the comparison with
// `cacheRoot` depends on. If that fails, the configured path is used as it is.
fs::path RootFolder() {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(Application::streamingAssetsPath(), ec);
    return ec ? fs::path(Application::streamingAssetsPath()) : root;
}

bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Any file named like the path, whatever its extension (text loads accept every file as bytes).
std::string AnyFileWithStem(const fs::path& root, const std::string& path) {
    // A file without extension answers to its own name; "a.txt" is never found as "a.txt".
    fs::path exact = root / path;
    if (!exact.has_extension() && IsRegularFile(exact)) return exact.string();
    fs::path dir = exact.parent_path();
    // The whole last part is compared, dots included, so "v1.2" finds "v1.2.dat".
    std::string stem = exact.filename().string();
    std::error_code ec;
    std::vector<std::string> found;
    // The error-code forms end the loop quietly when the folder is missing or cannot be read.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.stem().string() == stem && p.has_extension() && IsRegularFile(p)) found.push_back(p.string());
    }
    // Directory order is unspecified; sorting makes "a.bin" win over "a.dat" wherever the code
    // runs.
    std::sort(found.begin(), found.end());
    return found.empty() ? "" : found.front();
}

struct Found {
    std::shared_ptr<Asset> asset;
    std::string file;
    std::string error;  // a file of the kind exists but did not load
};

// Finds and loads without touching the cache. The result is an asset, an error with its file, or
// neither when nothing matched.
Found LoadUncached(const fs::path& root, const std::string& path, AssetKind kind) {
    Found out;
    // Answers true when the search is over, whether by success or by a failure worth reporting. A
    // broken file therefore stops the search instead of being hidden by a later match.
    auto tryFile = [&](const std::string& file, const AssetFileLoader& load) {
        // Checked on the file itself and before reading: a link inside the folder can lead out of
        // it although the normalized path looks harmless.
        if (!ResolvesInside(root, file)) {
            out.file = file;
            out.error = "the file lies outside the resources folder";
            return true;
        }
        std::string error;
        auto asset = load(file, error);
        if (asset || !error.empty()) {
            out.asset = std::move(asset);
            out.file = file;
            out.error = error;
            return true;
        }
        return false;
    };
    for (const LoaderEntry& entry : Loaders()) {
        // Sprites are passed over for AssetKind::Any, since they share their extensions with
        // textures; a picture then comes back as a texture.
        bool wanted = entry.kind == kind || (kind == AssetKind::Any && entry.kind != AssetKind::Sprite);
        if (!wanted) continue;
        for (const std::string& ext : entry.extensions) {
            // The extension is appended, not replaced, so "icon.v2" looks for "icon.v2.png".
            fs::path file = root / (path + ext);
            if (IsRegularFile(file) && tryFile(file.string(), entry.load)) return out;
        }
    }
    // Reached when no table entry settled the request, so a known extension goes before an unknown
    // one such as ".dat".
    if (kind == AssetKind::Text || kind == AssetKind::Bytes || kind == AssetKind::Any) {
        std::string file = AnyFileWithStem(root, path);
        if (!file.empty()) tryFile(file, LoadText);
    }
    return out;
}

void CompleteWaiting() {
    auto& st = State();
    // The list is moved out first, because a loader may itself call LoadAsync; such a request goes
    // into the fresh list instead of changing the one being walked.
    auto batch = std::move(st.waiting);
    st.waiting.clear();
    for (auto& w : batch) {
        // A failed load leaves the asset null and the request is still marked done, so callers
        // have to test the asset.
        w.request->asset = Resources::Load(w.path, w.kind);
        w.request->progress = 1;
        w.request->isDone = true;
    }
}

}  // namespace

// Brings a path to the one spelling used as cache key: "a//./b/" becomes "a/b". Absolute paths and
// ones that come out empty, such as ".", are refused. `out` is cleared first, but may hold the
// leading parts after a refusal.
bool Resources::NormalizePath(const std::string& path, std::string& out) {
    out.clear();
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    // A backslash separates folders on Windows and a NUL ends a path in C interfaces, so either
    // could make the file system see another path than the one checked here.
    if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Refused even where the result would stay inside, as in "a/../b".
        if (part == "..") return false;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return !out.empty();
}

// Answers the file's path without loading it, so a file is reported even if its content would not
// load. Unlike Load, it passes over files that lead outside the folder and logs nothing.
std::string Resources::FindFile(const std::string& path, AssetKind kind) {
    std::string norm;
    if (!NormalizePath(path, norm)) return "";
    fs::path root = RootFolder();
    for (const LoaderEntry& entry : Loaders()) {
        if (entry.kind != kind && kind != AssetKind::Any) continue;
        for (const std::string& ext : entry.extensions) {
            fs::path file = root / (norm + ext);
            if (IsRegularFile(file) && ResolvesInside(root, file)) return file.string();
        }
    }
    if (kind == AssetKind::Text || kind == AssetKind::Bytes || kind == AssetKind::Any) {
        std::string file = AnyFileWithStem(root, norm);
        if (!file.empty() && ResolvesInside(root, file)) return file;
    }
    return "";
}

// The central load, also used by LoadAll, Exists and the asynchronous requests. A refused path or
// broken file is logged; a path that matches nothing gives null quietly, so callers can probe for
// optional assets.
std::shared_ptr<Asset> Resources::Load(const std::string& path, AssetKind kind) {
    if (!Engine::HasCurrent()) return nullptr;
    std::string norm;
    if (!NormalizePath(path, norm)) {
        Debug::LogError("[Resources] refused the path '" + path +
                        "': only paths inside the resources folder load");
        return nullptr;
    }
    auto& st = State();
    auto& cache = st.cache;
    auto key = std::make_pair(static_cast<int>(kind), norm);
    // A hit is answered without looking at the disk; changed files are noticed in
    // UnloadUnusedAssets.
    if (auto it = cache.find(key); it != cache.end()) return it->second.asset;

    fs::path root = RootFolder();
    Found found = LoadUncached(root, norm, kind);
    if (!found.error.empty()) {
        Debug::LogError("[Resources] " + found.file + ": " + found.error);
        // Failures are not cached, so a repaired file loads at the next request.
        return nullptr;
    }
    if (!found.asset) return nullptr;
    found.asset->name = norm;
    // The texture below a sprite gets the same name, unless it already has one from an earlier
    // load of the shared picture.
    if (auto* sprite = dynamic_cast<Sprite*>(found.asset.get());
        sprite && sprite->texture && sprite->texture->name.empty())
        sprite->texture->name = norm;
    // Noted with the first entry; UnloadUnusedAssets uses it to tell whether the cache belongs to
    // the current folder.
    if (cache.empty()) st.cacheRoot = root.string();
    CachedAsset entry{found.asset, found.file, {}, 0};
    std::error_code ec;
    entry.written = fs::last_write_time(found.file, ec);
    entry.size = ec ? 0 : fs::file_size(found.file, ec);
    cache[key] = std::move(entry);
    return found.asset;
}

// Collects the resource paths of matching files below the folder, then loads them one by one
// through Load, so cached assets are reused. Files that do not load are left out, and a missing
// folder gives an empty list.
std::vector<std::shared_ptr<Asset>> Resources::LoadAll(const std::string& folder, AssetKind kind) {
    std::vector<std::shared_ptr<Asset>> out;
    if (!Engine::HasCurrent()) return out;
    std::string norm;
    // An empty folder or "." stands for the whole resources folder; NormalizePath would refuse
    // both.
    if (!folder.empty() && folder != "." && !NormalizePath(folder, norm)) {
        Debug::LogError("[Resources] refused the folder '" + folder +
                        "': only folders inside the resources folder load");
        return out;
    }
    fs::path root = RootFolder();
    fs::path dir = norm.empty() ? root : root / norm;
    std::set<std::string> extensions;
    for (const LoaderEntry& entry : Loaders())
        if (entry.kind == kind || (kind == AssetKind::Any && entry.kind != AssetKind::Sprite))
            extensions.insert(entry.extensions.begin(), entry.extensions.end());
    // A set, because "card.png" and "card.json" share the path "card" and must be loaded once; it
    // also puts the results in path order.
    std::set<std::string> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsRegularFile(it->path()) || !extensions.count(it->path().extension().string())) continue;
        // Relative to the resources root and not to `folder`, since Load expects full resource
        // paths. Only the last extension goes: "cards/a.b.png" becomes "cards/a.b".
        fs::path rel = it->path().lexically_relative(root);
        paths.insert((rel.parent_path() / rel.stem()).generic_string());
    }
    for (const std::string& p : paths)
        if (auto asset = Load(p, kind)) out.push_back(std::move(asset));
    return out;
}

bool Resources::Exists(const std::string& path, AssetKind kind) {
    // This really loads the asset and leaves it in the cache, so a file that fails to decode does
    // not count as existing.
    return Load(path, kind) != nullptr;
}

// Queues the request for the hook in the input phase of a frame; the file is then read on that
// frame, not on another thread. Without an engine no frame would finish the request, so it comes
// back done and without an asset.
ResourceRequestPtr Resources::LoadAsync(const std::string& path, AssetKind kind) {
    auto request = std::make_shared<ResourceRequest>();
    if (!Engine::HasCurrent()) {
        request->isDone = true;
        return request;
    }
    auto& st = State();
    st.waiting.push_back({request, path, kind});
    if (!st.hooked) {
        st.hooked = true;
        Engine::Current().AddFrameHook(FramePhase::Input, CompleteWaiting);
    }
    return request;
}

void Resources::RegisterLoader(AssetKind kind, std::vector<std::string> extensions, AssetFileLoader loader) {
    if (!loader) return;
    for (auto& e : extensions)
        if (!e.empty() && e[0] != '.') e.insert(e.begin(), '.');
    // Added at the end, so for an extension already in the table the earlier loader goes first and
    // this one gets the files it declines.
    Loaders().push_back({kind, std::move(extensions), std::move(loader)});
}

// Drops assets that the cache alone holds or whose file has changed. The last sweep repeats until
// nothing goes: a texture cached beside its sprite has two holders, falls to one when the sprite
// is dropped, and is removed on the next pass.
void Resources::UnloadUnusedAssets() {
    if (!Engine::HasCurrent()) return;
    auto& st = State();
    // After a change of resources folder the same paths may mean other files, so the whole cache
    // goes; assets still held elsewhere live on through their own pointers.
    if (st.cacheRoot != RootFolder().string()) {
        st.cache.clear();
        return;
    }
    // What something still holds stays cached while its file is unchanged: the next load of it
    // (the cover picture of every scene change) is then not read and decoded again.
    std::erase_if(st.cache,
                  [](const auto& e) { return e.second.asset.use_count() == 1 || e.second.FileChanged(); });
    // Dropping a sprite may leave its texture held by the cache alone.
    for (bool dropped = true; dropped;)
        dropped = std::erase_if(st.cache, [](const auto& e) { return e.second.asset.use_count() == 1; }) > 0;
}
