#include "content/cache/ABCache.h"

#include <cctype>
#include <filesystem>

#include "app/PathManager.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/WholeFile.h"

namespace fs = std::filesystem;

namespace {

ABCacheState& State() {
    return Engine::Current().Service<ABCacheState>();
}

ABCacheState& Ready() {
    ABCacheState& s = State();
    if (!s.initialised) ABCache::Init();
    return s;
}

ABFile* Find(ABCacheState& s, const std::string& key) {
    auto it = s.index.find(key);
    return it == s.index.end() ? nullptr : &s.files[it->second];
}

// `key` holds the file `name` from now on.
void Claim(ABCacheState& s, const std::string& key, const std::string& name) {
    s.names[key] = name;
    s.owners[name] = key;
}

void Release(ABCacheState& s, const std::string& key) {
    auto it = s.names.find(key);
    if (it == s.names.end()) return;
    s.owners.erase(it->second);
    s.names.erase(it);
}

// The name a key gets when its plain name is another key's: fixed per key, so it is found again.
std::string OwnName(const std::string& key) {
    return ABCache::FileNameOfKey(key) + "~" + Hash128::Compute(key).ToString().substr(0, 16);
}

// Decodes "%XX" escapes until nothing changes (a server may decode more than once).
std::string PercentDecoded(std::string text) {
    for (int round = 0; round < 4; ++round) {
        std::string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size() &&
                std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
                i += 2;
            } else {
                out.push_back(text[i]);
            }
        }
        if (out == text) break;
        text = std::move(out);
    }
    return text;
}

void Reindex(ABCacheState& s) {
    s.index.clear();
    for (size_t i = 0; i < s.files.size(); ++i) s.index[s.files[i].key] = i;
}

// Later records replace earlier ones in place, as assigning into a dictionary does.
void Put(ABCacheState& s, ABFile file) {
    if (ABFile* existing = Find(s, file.key)) {
        *existing = std::move(file);
        return;
    }
    s.index[file.key] = s.files.size();
    s.files.push_back(std::move(file));
}

bool ReadWhole(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "not a regular file";
        return false;
    }
    return ReadWholeFile(path, text, error);
}

// Keeps a damaged index beside the new one instead of overwriting it: "mainfest.json.corrupt",
// then ".corrupt.1" and so on.
void MoveAside(const std::string& path, const std::string& why) {
    std::error_code ec;
    std::string target = path + ".corrupt";
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)) && n < 1000; ++n)
        target = path + ".corrupt." + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        Debug::LogError("[ABCache] " + path + " " + why + "; it cannot be moved aside (" + ec.message() +
                        "), so it is removed");
        fs::remove_all(path, ec);
        return;
    }
    Debug::LogError("[ABCache] " + path + " " + why + "; kept as " + target + ", the cache starts empty");
}

void RemoveFileIfPresent(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(fs::symlink_status(path, ec))) {
        // A link is removed as a link; nothing it points at is touched.
        if (fs::is_symlink(fs::symlink_status(path, ec))) fs::remove(path, ec);
        return;
    }
    fs::remove(path, ec);
    if (ec) Debug::LogError("[ABCache] cannot delete " + path + ": " + ec.message());
}

// The record of `key` set to `hash` and `state`, created when missing; false for an unsafe key.
bool SetRecord(ABCacheState& s, const std::string& key, const Hash128& hash, AssetBundleState state) {
    if (ABFile* existing = Find(s, key)) {
        existing->hash = hash.ToString();
        existing->state = state;
        return true;
    }
    std::string local = ABCache::GetAssetBundleLocalPath(key);
    if (local.empty()) return false;
    Put(s, ABFile{key, local, hash.ToString(), state});
    return true;
}

// Writes every record of `s` to its index file; needs no running engine, so the state can write
// itself while the engine goes away.
bool WriteIndex(ABCacheState& s) {
    s.commitPending = false;
    if (s.SAVE_DIR.empty()) return false;
    std::error_code ec;
    fs::create_directories(s.SAVE_DIR, ec);
    if (!fs::is_directory(s.SAVE_DIR, ec)) {
        Debug::LogError("[ABCache] cannot create the cache folder " + s.SAVE_DIR);
        return false;
    }
    ABFileInfos infos{s.files};
    nlohmann::ordered_json doc = infos;
    // Keys come from outside; bytes that are not UTF-8 are replaced rather than refused.
    std::string text = doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::string error;
    // Not synced: the index is rewritten on every record change (dozens of times per category
    // batch), and a lost index after a power cut only costs downloads again; the rename keeps a
    // crash of the app from ever leaving half a file.
    if (!WriteFileAtomic(s.SAVE_DIR + "/" + ABCache::manifest, text, Durability::NoSync, error)) {
        Debug::LogError("[ABCache] " + error);
        return false;
    }
    return true;
}

}  // namespace

ABCacheState::~ABCacheState() {
    if (engine && commitHook != 0) engine->RemoveFrameHook(commitHook);
    if (commitPending) WriteIndex(*this);
}

std::string ABCache::GetAssetBundleFolder() {
    return PathManager::GetPersistentDataPath("AssetBundles");
}

std::string ABCache::GetMainfestFilePath() {
    return PathManager::combinePath(GetAssetBundleFolder(), manifest);
}

const std::string& ABCache::SAVE_DIR() {
    return Ready().SAVE_DIR;
}

const std::vector<ABFile>& ABCache::cacheDict() {
    return Ready().files;
}

void ABCache::Init() {
    ABCacheState& s = State();
    // Reading the index again must not lose what waits to be written.
    if (s.initialised && s.commitPending) WriteIndex(s);
    s.initialised = true;
    s.files.clear();
    s.index.clear();
    s.names.clear();
    s.owners.clear();
    s.SAVE_DIR = PathManager::GetPersistentDataPath().empty() ? std::string() : GetAssetBundleFolder();
    if (s.SAVE_DIR.empty()) {
        Debug::LogError("[ABCache] there is no persistent data folder; nothing is cached");
        return;
    }
    std::string path = GetMainfestFilePath();
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        Commit();
        return;
    }

    std::string text, error;
    if (!ReadWhole(path, text, error)) {
        MoveAside(path, "cannot be read (" + error + ")");
        Commit();
        return;
    }
    ABFileInfos infos;
    if (!ABFileInfos::Parse(text, infos, error)) {
        MoveAside(path, error);
        Commit();
        return;
    }
    bool changed = false;
    for (ABFile& file : infos.files) {
        if (LeavesItsFolder(file.key) || !IsSafeFileName(FileNameOfKey(file.key))) {
            Debug::LogError("[ABCache] " + path + ": dropped the record of \"" + file.key +
                            "\", whose file name is not safe");
            changed = true;
            continue;
        }
        Put(s, std::move(file));
    }
    // Each record on one of its key's two names, whatever the index said (a moved data folder, an
    // index edited by hand).
    std::unordered_map<std::string, int> uses;
    for (ABFile& file : s.files) {
        std::string name = fs::path(file.fileName).filename().string() == OwnName(file.key)
                               ? OwnName(file.key)
                               : FileNameOfKey(file.key);
        std::string local = s.SAVE_DIR + "/" + name;
        if (file.fileName != local) {
            file.fileName = local;
            changed = true;
        }
        ++uses[name];
    }
    std::vector<ABFile> kept;
    for (ABFile& file : s.files) {
        std::string name = fs::path(file.fileName).filename().string();
        if (uses[name] > 1) {
            // Older versions let two keys share a file: its bytes are at most one of theirs.
            Debug::LogError("[ABCache] " + path + ": dropped the record of \"" + file.key +
                            "\", whose file " + file.fileName + " another record names too");
            RemoveFileIfPresent(file.fileName);
            RemoveFileIfPresent(file.fileName + kPartialSuffix);
            changed = true;
            continue;
        }
        Claim(s, file.key, name);
        kept.push_back(std::move(file));
    }
    s.files = std::move(kept);
    Reindex(s);
    if (changed || s.files.size() != infos.files.size()) Commit();
}

bool ABCache::Commit() {
    return WriteIndex(Ready());
}

std::string ABCache::FileNameOfKey(const std::string& key) {
    size_t slash = key.find_last_of('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

bool ABCache::IsSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    // The index, its temporary and set-aside copies, and partial downloads are the cache's own.
    if (name == manifest || name.rfind(manifest + ".", 0) == 0) return false;
    if (name.size() >= kPartialSuffix.size() &&
        name.compare(name.size() - kPartialSuffix.size(), kPartialSuffix.size(), kPartialSuffix) == 0)
        return false;
    return true;
}

bool ABCache::LeavesItsFolder(const std::string& key) {
    size_t start = 0;
    if (size_t scheme = key.find("://"); scheme != std::string::npos) {
        start = key.find('/', scheme + 3);
        if (start == std::string::npos) return true;  // an address without a path names no file
        ++start;
    }
    std::string path = key.substr(start);
    // A query or fragment would fetch another path's bytes under this key.
    if (path.find_first_of("?#") != std::string::npos) return true;
    std::string decoded = PercentDecoded(path);
    if (decoded.find('\\') != std::string::npos) return true;
    size_t at = 0;
    while (true) {
        size_t slash = decoded.find('/', at);
        std::string segment = decoded.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        // "a//b" and "a/../b" are normalised onto other paths; "." and ".." and control bytes never
        // belong in a bundle name.
        if (segment.empty() || segment == "." || segment == "..") return true;
        for (char c : segment)
            if (static_cast<unsigned char>(c) < 0x20) return true;
        if (slash == std::string::npos) return false;
        at = slash + 1;
    }
}

std::string ABCache::GetAssetBundleLocalPath(const std::string& key, std::string* why) {
    ABCacheState& s = Ready();
    auto refuse = [&](const std::string& reason) {
        Debug::LogError("[ABCache] refused \"" + key + "\": " + reason);
        if (why) *why = reason;
        return std::string();
    };
    if (s.SAVE_DIR.empty()) return refuse("there is no cache folder");
    if (auto it = s.names.find(key); it != s.names.end()) return s.SAVE_DIR + "/" + it->second;
    if (LeavesItsFolder(key)) return refuse("its address would reach another path on the server");
    std::string name = FileNameOfKey(key);
    if (!IsSafeFileName(name)) return refuse("its file name would not stay a plain file in the cache folder");
    if (s.owners.contains(name)) {
        name = OwnName(key);
        if (s.owners.contains(name)) return refuse("its file belongs to another key");
    }
    Claim(s, key, name);
    return s.SAVE_DIR + "/" + name;
}

bool ABCache::AddOrSetAssetBundle(const std::string& key, const Hash128& hash, AssetBundleState state) {
    ABCacheState& s = Ready();
    if (!SetRecord(s, key, hash, state)) return false;
    return WriteIndex(s);
}

bool ABCache::SetAssetBundleAtFrameEnd(const std::string& key, const Hash128& hash, AssetBundleState state) {
    ABCacheState& s = Ready();
    if (!SetRecord(s, key, hash, state)) return false;
    s.commitPending = true;
    if (s.commitHook == 0) {
        s.engine = &Engine::Current();
        s.commitHook = s.engine->AddFrameHook(FramePhase::AfterFrame, [&s] {
            if (s.commitPending) WriteIndex(s);
        });
    }
    return true;
}

void ABCache::RemoveAssetBundle(const std::string& key) {
    ABCacheState& s = Ready();
    ABFile* file = Find(s, key);
    if (file) {
        RemoveFileIfPresent(file->fileName);
        RemoveFileIfPresent(file->fileName + kPartialSuffix);
        s.files.erase(s.files.begin() + static_cast<std::ptrdiff_t>(s.index[key]));
        Reindex(s);
    }
    Release(s, key);
}

std::string ABCache::GetSavedAssetBundle(const std::string& key) {
    ABFile* file = Find(Ready(), key);
    return file ? file->fileName : std::string();
}

AssetBundleState ABCache::GetAssetBundleState(const std::string& key) {
    ABFile* file = Find(Ready(), key);
    return file ? file->state : AssetBundleState::None;
}

Hash128 ABCache::GetAssetBundleHash(const std::string& key) {
    ABFile* file = Find(Ready(), key);
    return file ? Hash128::Parse(file->hash) : Hash128();
}
