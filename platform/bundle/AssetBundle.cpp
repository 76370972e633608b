/*
 * Opens asset bundles from a file or from memory and hands out their entries as typed assets. Open
 * checks the optional CRC and the name, then enters the bundle in BundleRegistry if an engine is
 * current. A load by name goes through FindEntry to Materialise, which reads and decodes the entry
 * and keeps the result in m_loaded, so that later loads return the same object. The async calls do
 * the same work in a deferred callback, or at once without an engine. Unload drops the cache and
 * the reader; a null m_reader marks an unloaded bundle, in which lookups find nothing.
 */
#include "platform/bundle/AssetBundle.h"

#include <cstdio>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/BytesAsset.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/resources/TextureDecoder.h"

namespace {

// What an entry was loaded as; one cached object per entry and form.
enum class Form { Text, Texture, Sprite, Template, Font, Manifest, Bytes, Decoded };

// Materialise consults this table for audio and mesh entries; a kind missing from it is handed out
// as raw bytes.
std::map<AssetKind, BundleAssetDecoder>& Decoders() {
    // Function-local so registrations from static initialisers of other libraries find it built.
    static std::map<AssetKind, BundleAssetDecoder> table;
    return table;
}

std::string WithoutExtension(const std::string& name) {
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    // The dot must lie in the last path part and not begin it: "ui/icon.png" becomes "ui/icon",
    // while "a.b/c" and "ui/.hidden" stay whole.
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot <= slash + 1)) return name;
    return name.substr(0, dot);
}

// How closely `query` names `stored` (both lower case): 0 exactly, 1 without the extension, 2 by
// its last path parts, 3 by its last path parts without the extension; -1 not at all.
int MatchTier(const std::string& stored, const std::string& query) {
    // Requires a slash just before the match, so "icon.png" finds "ui/icon.png" but "con.png" does
    // not. The strict size test keeps the index of that slash in range.
    auto tail = [](const std::string& s, const std::string& q) {
        return s.size() > q.size() && s.compare(s.size() - q.size(), q.size(), q) == 0 &&
               s[s.size() - q.size() - 1] == '/';
    };
    // An empty query would otherwise match a stored name that ends in a slash.
    if (query.empty()) return -1;
    // For the stored name "ui/icon.png", the query "ui/icon.png" gives 0, "ui/icon" 1, "icon.png"
    // 2 and "icon" 3.
    if (stored == query) return 0;
    std::string stem = WithoutExtension(stored);
    if (stem == query) return 1;
    if (tail(stored, query)) return 2;
    if (tail(stem, query)) return 3;
    return -1;
}

// Whether an entry of `entry` kind can be loaded as `wanted`, and as what.
bool Serves(BundleAssetKind entry, AssetKind wanted, Form& form) {
    if (entry == BundleAssetKind::Scene) return false;  // scenes load only as scenes
    // Text and Bytes accept any entry but a scene, while the other named kinds need an entry of
    // their own kind. form is set even where the answer is false, so use it just after a true
    // return.
    switch (wanted) {
        case AssetKind::Text:
            form = Form::Text;
            return true;
        case AssetKind::Bytes:
            form = Form::Bytes;
            return true;
        case AssetKind::Texture:
            form = Form::Texture;
            return entry == BundleAssetKind::Texture;
        case AssetKind::Sprite:
            form = Form::Sprite;
            return entry == BundleAssetKind::Texture;
        case AssetKind::Template:
            form = Form::Template;
            return entry == BundleAssetKind::Template;
        case AssetKind::Font:
            form = Form::Font;
            return entry == BundleAssetKind::Font;
        case AssetKind::Audio:
            form = Form::Decoded;
            return entry == BundleAssetKind::Audio;
        case AssetKind::Mesh:
            form = Form::Decoded;
            return entry == BundleAssetKind::Mesh;
        // Leaves the switch, so that the entry's own kind picks the form below.
        case AssetKind::Any:
            break;
        default:
            return false;
    }
    switch (entry) {
        case BundleAssetKind::Text:
            form = Form::Text;
            break;
        case BundleAssetKind::Texture:
            form = Form::Texture;
            break;
        case BundleAssetKind::Template:
            form = Form::Template;
            break;
        case BundleAssetKind::Font:
            form = Form::Font;
            break;
        case BundleAssetKind::Manifest:
            form = Form::Manifest;
            break;
        case BundleAssetKind::Audio:
        case BundleAssetKind::Mesh:
            form = Form::Decoded;
            break;
        // Entry kinds without a form of their own are still loadable, as bytes.
        default:
            form = Form::Bytes;
            break;
    }
    return true;
}

// What Unload(true) leaves of an asset: an empty shell, as a destroyed object reads.
void Empty(Asset& asset) {
    // Clears the object in place because callers may still hold pointers to it; releasing the
    // bundle's reference would not touch their view. An asset of none of these types is left as it
    // is.
    if (auto* t = dynamic_cast<TextAsset*>(&asset)) t->text.clear();
    if (auto* t = dynamic_cast<Texture2D*>(&asset)) {
        t->pixels.clear();
        t->encoded.clear();
        t->width = t->height = 0;
        ++t->version;
    }
    if (auto* f = dynamic_cast<Font*>(&asset)) f->data.clear();
    if (auto* b = dynamic_cast<BytesAsset*>(&asset)) b->bytes.clear();
}

// Logs in any case, so a caller that passes no error string still leaves a trace.
void Fail(std::string* error, const std::string& message) {
    Debug::LogError("[AssetBundle] " + message);
    if (error) *error = message;
}

std::string FileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void AssetBundle::RegisterDecoder(AssetKind kind, BundleAssetDecoder decoder) {
    // An empty function removes the registration. Either way, assets already in a bundle's
    // m_loaded stay as they were loaded.
    if (decoder)
        Decoders()[kind] = std::move(decoder);
    else
        Decoders().erase(kind);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, uint32_t crc,
                                                       std::string* error) {
    std::string why;
    auto reader = BundleReader::OpenFile(path, why);
    // Failures to open are reported here and later ones inside Open, so an error is logged once.
    if (!reader) {
        Fail(error, why);
        return nullptr;
    }
    return Open(std::move(reader), path, crc, error);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, uint32_t crc,
                                                         std::string* error) {
    std::string why;
    auto reader = BundleReader::OpenMemory(std::move(bytes), "bundle in memory", why);
    if (!reader) {
        Fail(error, why);
        return nullptr;
    }
    // With an empty path, a bundle that stores no name ends up with an empty one.
    return Open(std::move(reader), "", crc, error);
}

// The checks come before the bundle is built, so a refusal leaves nothing registered and the
// reader is released on return.
std::shared_ptr<AssetBundle> AssetBundle::Open(std::unique_ptr<BundleReader> reader, const std::string& path,
                                               uint32_t crc, std::string* error) {
    // Zero means the caller has no checksum to compare, and ComputeCrc is not run.
    if (crc != 0) {
        uint32_t actual = 0;
        std::string why;
        if (!reader->ComputeCrc(actual, why)) {
            Fail(error, why);
            return nullptr;
        }
        if (actual != crc) {
            // The text with its two eight-digit numbers takes 60 characters, well within the
            // buffer; the label, whose length is not fixed, is joined outside it.
            char buf[96];
            std::snprintf(buf, sizeof buf, ": CRC mismatch (expected %08x, the archive has %08x)", crc,
                          actual);
            Fail(error, reader->label() + buf);
            return nullptr;
        }
    }
    std::string name = !reader->bundleName().empty() ? reader->bundleName() : FileName(path);
    // Names are kept unique through the registry, so without an engine there is nothing to compare
    // with and the bundle opens unregistered.
    if (Engine::HasCurrent()) {
        if (auto other = BundleRegistry::Current().FindByName(name)) {
            Fail(error, reader->label() + ": the bundle '" + name + "' is already loaded" +
                            (other->path().empty() ? "" : " from " + other->path()));
            return nullptr;
        }
    }
    // Owned by a shared_ptr from the start, which weak_from_this in MakeAssetLookup and
    // LoadAssetAsync depends on.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->m_name = std::move(name);
    bundle->m_path = path;
    bundle->m_reader = std::move(reader);
    if (Engine::HasCurrent()) BundleRegistry::Current().Add(bundle);
    return bundle;
}

AssetBundleCreateRequestPtr AssetBundle::LoadFromFileAsync(const std::string& path, uint32_t crc) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // Holds the request by shared_ptr, so it outlives a caller that drops it. isDone is set last,
    // and also after a failure: then assetBundle is null and error holds the reason.
    auto complete = [request, path, crc] {
        request->assetBundle = LoadFromFile(path, crc, &request->error);
        request->progress = 1;
        request->isDone = true;
    };
    // Without an engine there is no registry to run the callback later, so the request is already
    // done when it is returned.
    if (Engine::HasCurrent())
        BundleRegistry::Current().Defer(complete);
    else
        complete();
    return request;
}

AssetBundleCreateRequestPtr AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes, uint32_t crc) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // Behind a shared pointer, copies of the callback share one buffer instead of duplicating the
    // bytes. The callback moves the buffer out, so it is good for a single run.
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    auto complete = [request, shared, crc] {
        request->assetBundle = LoadFromMemory(std::move(*shared), crc, &request->error);
        request->progress = 1;
        request->isDone = true;
    };
    if (Engine::HasCurrent())
        BundleRegistry::Current().Defer(complete);
    else
        complete();
    return request;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    if (!Engine::HasCurrent()) return {};
    return BundleRegistry::Current().Loaded();
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Walks its own list of bundles, because Unload removes them from the registry during the
    // loop.
    for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

// Releases the cache and the reader but, unlike Unload(true), does not empty assets that others
// still hold.
AssetBundle::~AssetBundle() = default;

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (!m_reader) return out;
    for (const BundleEntry& e : m_reader->entries())
        if (e.kind != BundleAssetKind::Scene) out.push_back(e.name);
    return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> out;
    if (!m_reader) return out;
    for (const BundleEntry& e : m_reader->entries())
        if (e.kind == BundleAssetKind::Scene) out.push_back(e.name);
    return out;
}

bool AssetBundle::isStreamedSceneAssetBundle() const {
    if (!m_reader) return false;
    for (const BundleEntry& e : m_reader->entries())
        if (e.kind == BundleAssetKind::Scene) return true;
    return false;
}

// Looks at scenes too, so true does not promise that LoadAsset returns something: a scene is found
// here but not there.
bool AssetBundle::Contains(const std::string& name) const {
    if (!m_reader) return false;
    std::string query = ToLowerAscii(name);
    for (const BundleEntry& e : m_reader->entries())
        if (MatchTier(ToLowerAscii(e.name), query) >= 0) return true;
    return false;
}

// Gives the index of the best match, or -1. Entries that cannot serve the kind are passed over
// before names are compared, so "icon" wanted as a texture finds "icon.png" even if "icon.txt"
// comes first.
int AssetBundle::FindEntry(const std::string& name, AssetKind kind) const {
    if (!m_reader) return -1;
    const auto& entries = m_reader->entries();
    // Names are unique ignoring case, so an exact match is the one best match: no need to scan.
    Form exactForm;
    // An exact name of the wrong kind is not final: the scan below may still find a looser match
    // of the right kind.
    if (const BundleEntry* exact = m_reader->Find(name); exact && Serves(exact->kind, kind, exactForm))
        return static_cast<int>(exact - entries.data());
    std::string query = ToLowerAscii(name);
    // Starts one past the worst tier, 3, so the first match is taken.
    int best = -1, bestTier = 4;
    for (size_t i = 0; i < entries.size(); ++i) {
        Form form;
        if (!Serves(entries[i].kind, kind, form)) continue;
        int tier = MatchTier(ToLowerAscii(entries[i].name), query);
        // Strictly less, so among equally close names the earliest entry wins.
        if (tier >= 0 && tier < bestTier) {
            best = static_cast<int>(i);
            bestTier = tier;
            if (tier == 0) break;
        }
    }
    return best;
}

// Ranks names as FindEntry does, but among scenes alone, and returns the stored spelling, or an
// empty string if none fits.
std::string AssetBundle::FindScene(const std::string& sceneName) const {
    if (!m_reader) return "";
    std::string query = ToLowerAscii(sceneName);
    std::string found;
    int bestTier = 4;
    for (const BundleEntry& e : m_reader->entries()) {
        if (e.kind != BundleAssetKind::Scene) continue;
        int tier = MatchTier(ToLowerAscii(e.name), query);
        if (tier >= 0 && tier < bestTier) {
            found = e.name;
            bestTier = tier;
        }
    }
    return found;
}

bool AssetBundle::ReadSceneDocument(const std::string& sceneName, std::string& text,
                                    std::string& documentName, std::string& error) {
    std::string stored = FindScene(sceneName);
    // The emptiness test also guards m_reader: for an unloaded bundle FindScene returns an empty
    // string, and the null reader is not touched.
    const BundleEntry* entry = stored.empty() ? nullptr : m_reader->Find(stored);
    if (!entry) {
        error = m_name + ": no scene named '" + sceneName + "'";
        return false;
    }
    documentName = m_name + "/" + entry->name;
    return m_reader->Read(*entry, text, error);
}

AssetLookup AssetBundle::MakeAssetLookup() {
    // Weak because the lookup is stored in templates that this bundle caches in m_loaded; a strong
    // pointer would close a cycle and keep the bundle alive.
    std::weak_ptr<AssetBundle> weak = weak_from_this();
    return [weak](const std::string& name, AssetKind kind) -> std::shared_ptr<Asset> {
        // The bundle's own assets win over Resources. Once the bundle is unloaded or gone, names
        // go straight on to Resources.
        if (auto bundle = weak.lock())
            if (auto asset = bundle->LoadAsset(name, kind)) return asset;
        return Resources::Load(name, kind);
    };
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(const std::string& name, AssetKind kind) {
    // Also -1 for an unloaded bundle, which keeps Materialise from using a null reader.
    int index = FindEntry(name, kind);
    if (index < 0) return nullptr;
    return Materialise(static_cast<size_t>(index), kind);
}

// Needs a live reader, a valid index and a kind the entry can serve; callers establish all three.
// The order is cache, read, decode, store, and a null return means a failure that has been logged.
std::shared_ptr<Asset> AssetBundle::Materialise(size_t index, AssetKind kind) {
    const BundleEntry& entry = m_reader->entries()[index];
    Form form = Form::Bytes;
    // The result is ignored since the caller has already had a true answer; the call is repeated
    // for the form.
    Serves(entry.kind, kind, form);
    // Keyed by form, not by the kind asked for, so a texture entry loaded as Any and again as
    // Texture gives one object.
    auto key = std::make_pair(index, static_cast<int>(form));
    if (auto it = m_loaded.find(key); it != m_loaded.end()) return it->second;

    // A sprite shares the texture loaded from the same entry.
    std::shared_ptr<Texture2D> texture;
    if (form == Form::Sprite)
        texture = std::dynamic_pointer_cast<Texture2D>(Materialise(index, AssetKind::Texture));
    // Needs no message of its own: the nested call has logged why the texture failed.
    if (form == Form::Sprite && !texture) return nullptr;

    // Raw bytes go straight into the asset's own buffer; every other form reads a string.
    const AssetKind decodedKind = ToAssetKind(entry.kind);
    const bool raw = form == Form::Bytes || (form == Form::Decoded && !Decoders().contains(decodedKind));
    std::string bytes, error;
    AssetBytes rawBytes;
    // A sprite has nothing to read, as its texture is already decoded. Otherwise exactly one of
    // the two buffers is filled, and the cases below must take the one that raw selects.
    if (form != Form::Sprite &&
        !(raw ? m_reader->Read(entry, rawBytes, error) : m_reader->Read(entry, bytes, error))) {
        Debug::LogError("[AssetBundle] " + error);
        return nullptr;
    }
    const std::string assetName = WithoutExtension(entry.name);
    const std::string where = m_reader->label() + ": asset '" + entry.name + "'";
    std::shared_ptr<Asset> asset;
    switch (form) {
        case Form::Text: {
            auto t = std::make_shared<TextAsset>();
            t->text = std::move(bytes);
            asset = t;
            break;
        }
        case Form::Bytes: {
            auto b = std::make_shared<BytesAsset>();
            b->bytes = std::move(rawBytes);
            b->kind = kind == AssetKind::Bytes ? AssetKind::Bytes : decodedKind;
            asset = b;
            break;
        }
        case Form::Texture: {
            auto t = DecodeTexture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
            if (!t) {
                Debug::LogError("[AssetBundle] " + where + ": " + error);
                return nullptr;
            }
            asset = t;
            break;
        }
        case Form::Sprite: {
            float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
            // Covers the whole texture: one of 64 by 32 gives Rect(0, 0, 64, 32).
            asset = Sprite::Create(texture, Rect(0, 0, w, h), {0.5f, 0.5f}, 100.0f);
            break;
        }
        case Form::Template: {
            auto t = TemplateAsset::Parse(bytes, assetName, error);
            if (!t) {
                Debug::LogError("[AssetBundle] " + where + ": " + error);
                return nullptr;
            }
            // Set before the template is handed out, so names it looks up are tried in this bundle
            // first.
            t->assetLookup = MakeAssetLookup();
            asset = t;
            break;
        }
        case Form::Font: {
            auto f = std::make_shared<Font>();
            f->data.assign(bytes.begin(), bytes.end());
            asset = f;
            break;
        }
        case Form::Manifest: {
            auto m = AssetBundleManifest::FromJson(bytes, error);
            if (!m) {
                Debug::LogError("[AssetBundle] " + where + ": " + error);
                return nullptr;
            }
            asset = m;
            break;
        }
        case Form::Decoded: {
            auto it = Decoders().find(decodedKind);
            // The same condition that made raw true above, so here the data is in rawBytes and
            // bytes is empty.
            if (it == Decoders().end()) {
                auto b = std::make_shared<BytesAsset>();
                b->bytes = std::move(rawBytes);
                b->kind = decodedKind;
                asset = b;
                break;
            }
            asset = it->second(assetName, bytes, error);
            // A null result is the decoder's sign of failure; it may leave error empty, hence the
            // stock wording.
            if (!asset) {
                Debug::LogError("[AssetBundle] " + where + ": " + (error.empty() ? "cannot decode" : error));
                return nullptr;
            }
            break;
        }
    }
    if (form != Form::Manifest) asset->name = assetName;
    // Reached after success alone, so a failed entry is read and decoded afresh at the next
    // request.
    m_loaded[key] = asset;
    DocumentLoader::RememberAsset(asset);
    return asset;
}

AssetBundleRequestPtr AssetBundle::LoadAssetAsync(const std::string& name, AssetKind kind) {
    auto request = std::make_shared<AssetBundleRequest>();
    std::weak_ptr<AssetBundle> weak = weak_from_this();
    auto complete = [request, weak, name, kind] {
        // The weak pointer keeps a pending request from holding the bundle alive. If the bundle
        // has gone or the name is not found, the request still completes, with a null asset and an
        // empty allAssets.
        if (auto bundle = weak.lock()) request->asset = bundle->LoadAsset(name, kind);
        if (request->asset) request->allAssets.push_back(request->asset);
        request->progress = 1;
        request->isDone = true;
    };
    if (Engine::HasCurrent())
        BundleRegistry::Current().Defer(complete);
    else
        complete();
    return request;
}

// Returns assets in entry order. Entries that cannot serve the kind or fail to load are left out,
// so the result can be shorter than the entry list.
std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets(AssetKind kind) {
    std::vector<std::shared_ptr<Asset>> out;
    if (!m_reader) return out;
    for (size_t i = 0; i < m_reader->entries().size(); ++i) {
        Form form;
        if (!Serves(m_reader->entries()[i].kind, kind, form)) continue;
        if (auto asset = Materialise(i, kind)) out.push_back(std::move(asset));
    }
    return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // Makes a second Unload harmless, and lets the code below assume the bundle is still
    // registered if it ever was.
    if (!m_reader) return;
    // Must run before m_loaded is cleared, as that map is the bundle's record of what it handed
    // out. With false, assets still held elsewhere keep their contents.
    if (unloadAllLoadedObjects)
        for (auto& [key, asset] : m_loaded) Empty(*asset);
    m_loaded.clear();
    m_reader.reset();
    // With the entry gone from the registry, Open accepts a bundle of this name again.
    if (Engine::HasCurrent()) BundleRegistry::Current().Remove(this);
}
