#pragma once
// The bundle cache: downloaded bundles and plain files in "{persistent data}/AssetBundles", with
// one index file, "mainfest.json", holding a record per download (address, local file, content
// hash, state). The index lives in memory per engine and is rewritten whole on every change.
//
//   ABCache::Init();                                   // once, by the module downloader
//   std::string path = ABCache::GetAssetBundleLocalPath(key);
//   ABCache::AddOrSetAssetBundle(key, hash, AssetBundleState::Done);
//
// File names: a key's file is the text after its last "/", unless another key already holds that
// name (a record, or a path handed out in this run); then it is that text + "~" + 16 hex digits
// of the key's hash. So no two keys ever share a file or a partial download, and records written
// before this rule read as they are.
// Safety: keys whose address path would leave its folder once a server or the HTTP client
// normalises it (a "." or ".." segment, also percent-encoded, an empty segment, a backslash, a
// query or fragment) and file names that leave the cache folder or collide with the index or a
// partial download get no local path and no record. A record read from disk always points at one
// of its key's two possible files in the cache folder, whatever "fileName" the file said, so
// removing records never deletes outside it; two records on one file (left by older versions)
// cannot both be right and are dropped, with the file.
// The index is written to a temporary file, flushed to disk and renamed over the old one; an
// index that cannot be read or parsed is renamed aside (kept for inspection) and the cache
// starts empty. Downloads mark their progress with SetAssetBundleAtFrameEnd: all the changes of
// one frame then cost one index write, at the frame's end, instead of one each. The file on disk
// always holds a whole index of some earlier moment; a crash before the frame's end loses only
// that frame's marks, which costs a download again, never a record of a file that is not there.
//
// Main thread only. Every call first runs Init() when no Init() has run in this engine yet.
#include <string>
#include <unordered_map>
#include <vector>

#include "content/bundles/AssetBundleState.h"
#include "content/cache/ABFile.h"
#include "platform/bundle/Hash128.h"
#include "platform/core/Engine.h"

class ABCache {
public:
    // The index file name, spelled so.
    inline static const std::string manifest = "mainfest.json";
    // Ending of a partial download beside its final file.
    inline static const std::string kPartialSuffix = ".abtmp";

    // Reads the index (creating the folder and an empty index on first start).
    static void Init();

    // "{persistent data}/AssetBundles"; set by Init().
    static const std::string& SAVE_DIR();
    static std::string GetAssetBundleFolder();
    static std::string GetMainfestFilePath();
    // The records in index order (a key added anew goes to the end).
    static const std::vector<ABFile>& cacheDict();

    // Writes every record to the index file; false (logged) when it cannot.
    static bool Commit();

    // "{SAVE_DIR}/{file name of key}" (see File names); "" when the key or its name is not safe to
    // use, with `why` set when given.
    static std::string GetAssetBundleLocalPath(const std::string& key, std::string* why = nullptr);
    // Sets the record's hash and state, creating it when missing, then commits. False, and no
    // record, for a key whose file name is not safe.
    static bool AddOrSetAssetBundle(const std::string& key, const Hash128& hash, AssetBundleState state);
    // The same record change, with the index written at the end of the current frame together with
    // the frame's other changes (or when the engine goes away first); Commit() writes it sooner.
    // False, and no record, for a key whose file name is not safe.
    static bool SetAssetBundleAtFrameEnd(const std::string& key, const Hash128& hash, AssetBundleState state);
    // Deletes the record's file (and partial file) and the record; the index is not rewritten.
    static void RemoveAssetBundle(const std::string& key);

    static std::string GetSavedAssetBundle(const std::string& key);
    static AssetBundleState GetAssetBundleState(const std::string& key);
    // The record's hash parsed; the all-zero hash without a record.
    static Hash128 GetAssetBundleHash(const std::string& key);

    // The text after the last "/" of a key.
    static std::string FileNameOfKey(const std::string& key);
    // A name that stays in the cache folder and is no name the cache keeps for itself.
    static bool IsSafeFileName(const std::string& name);
    // The key's address path would reach another path once normalised (see Safety).
    static bool LeavesItsFolder(const std::string& key);
};

// Per-engine state behind ABCache.
struct ABCacheState : EngineService {
    ABCacheState() = default;
    ABCacheState(const ABCacheState&) = delete;
    ABCacheState& operator=(const ABCacheState&) = delete;
    // Writes a change still waiting for the frame's end.
    ~ABCacheState() override;

    bool initialised = false;
    std::string SAVE_DIR;
    std::vector<ABFile> files;
    std::unordered_map<std::string, size_t> index;  // key -> position in files
    // The file name each key holds (records and paths handed out), and the key holding each name.
    std::unordered_map<std::string, std::string> names;
    std::unordered_map<std::string, std::string> owners;
    // Records changed since the index was last written, waiting for the frame's end.
    bool commitPending = false;
    Engine* engine = nullptr;  // whose after-frame hook writes them
    int commitHook = 0;
};
