#include "content/ABCache.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/PathManager.h"
#include "platform/core/Debug.h"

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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        error = "read failed";
        return false;
    }
    text = out.str();
    return true;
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

bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Flushed, not fsync'ed: the index is rewritten on every record change (dozens of times per
    // category batch), and a lost index after a power cut only costs downloads again; the rename keeps
    // a crash of the app from ever leaving half a file.
    ok = std::fflush(f) == 0 && ok;
    int savedErrno = errno;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (!ok) {
        error = "cannot write " + tmp + ": " + std::strerror(savedErrno);
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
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
    if (!WriteAtomically(s.SAVE_DIR + "/" + ABCache::manifest, text, error)) {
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
        std::string local = GetAssetBundleLocalPath(file.key);
        if (local.empty()) {
            Debug::LogError("[ABCache] " + path + ": dropped the record of \"" + file.key +
                            "\", whose file name is not safe");
            changed = true;
            continue;
        }
        if (file.fileName != local) {
            // A moved data folder, or an index edited by hand: the file is where the key says.
            file.fileName = local;
            changed = true;
        }
        Put(s, std::move(file));
    }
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

std::string ABCache::GetAssetBundleLocalPath(const std::string& key) {
    const std::string& dir = Ready().SAVE_DIR;
    std::string name = FileNameOfKey(key);
    if (dir.empty() || !IsSafeFileName(name)) {
        Debug::LogError("[ABCache] refused \"" + key + "\": its file name would not stay a plain file in " +
                        "the cache folder");
        return {};
    }
    return dir + "/" + name;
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
    if (!file) return;
    RemoveFileIfPresent(file->fileName);
    RemoveFileIfPresent(file->fileName + kPartialSuffix);
    s.files.erase(s.files.begin() + static_cast<std::ptrdiff_t>(s.index[key]));
    Reindex(s);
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
