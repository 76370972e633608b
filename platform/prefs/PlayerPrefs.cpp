/*
 * Puts typed getters and setters over PrefsStore, which holds all the state. A setter's argument
 * type decides the type that is stored, and the getters share one lookup that accepts only that
 * type.
 */
#include "platform/prefs/PlayerPrefs.h"

template <class T>
static T GetTyped(const std::string& key, T defaultValue) {
    const PrefValue* v = PrefsStore::Get().Find(key);
    if (!v) return defaultValue;
    // get_if gives null for another type, so nothing is converted: GetInt on the text "12" returns
    // the default. The value is returned as a copy, independent of later changes to the store.
    if (const T* typed = std::get_if<T>(v)) return *typed;
    return defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    PrefsStore::Get().Set(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return GetTyped<std::string>(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    PrefsStore::Get().Set(key, value);
}
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return GetTyped<int>(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    PrefsStore::Get().Set(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return GetTyped<float>(key, defaultValue);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return PrefsStore::Get().Find(key) != nullptr;
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    PrefsStore::Get().Delete(key);
}
void PlayerPrefs::DeleteAll() {
    PrefsStore::Get().Clear();
}
void PlayerPrefs::Save() {
    PrefsStore::Get().Save();
}
