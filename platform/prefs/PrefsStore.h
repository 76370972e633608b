#pragma once
// The stored preferences of one engine: typed values kept in memory and mirrored to
// {persistentDataPath}/prefs.json, loaded on first use.
//
// File format, one member per key, the type stored beside the value:
//   { "AUDIO_ENABLED_KEY": { "type": "string", "value": "1" },
//     "dinosaur": { "type": "int", "value": 1 },
//     "volume": { "type": "float", "value": 0.5 } }
// A float that is not finite is written as the text "NaN", "Infinity" or "-Infinity".
//
// Every change is written at once and atomically (temporary file in the same folder, fsync, rename).
// A file that cannot be read or does not have this shape is renamed to prefs.json.corrupt-<time>
// and the engine starts with no preferences.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"

using PrefValue = std::variant<std::string, int, float>;

class PrefsStore : public EngineService {
public:
    static PrefsStore& Get();
    ~PrefsStore() override;

    // Null when the key is not stored.
    const PrefValue* Find(const std::string& key);
    void Set(const std::string& key, PrefValue value);
    void Delete(const std::string& key);
    void Clear();
    std::vector<std::string> Keys();
    // Writes a change that could not be written before; true when the file holds every change.
    bool Save();

    // Reads the file format; on failure `error` says what is wrong (without the file name).
    static bool Parse(const std::string& text, std::map<std::string, PrefValue>& out, std::string& error);
    static std::string Serialize(const std::map<std::string, PrefValue>& values);

private:
    void EnsureLoaded();
    void Load();
    void RemoveLeftoverTemps();
    void MoveAside(const std::string& reason);
    void Changed();
    bool Write();

    bool m_loaded = false;
    bool m_persist = true;  // false without a data folder, or when a bad file could not be moved aside
    bool m_dirty = false;   // a change is not on disk yet
    std::string m_path;
    std::map<std::string, PrefValue> m_values;
};

// {persistentDataPath}/prefs.json of the current engine; empty when the engine has no data folder.
std::string PrefsFilePath();
