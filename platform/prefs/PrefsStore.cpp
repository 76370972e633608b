/*
 * Keeps typed preference values in a map and mirrors them to one JSON file. The instance methods
 * that read or change values call EnsureLoaded first, so the file is read on first use; a real
 * change then goes through Changed to Write, which rewrites the whole file. m_dirty stays set
 * while a change has not reached the disk, so Save or the destructor can try again. m_persist,
 * once false, stops Write for the rest of the store's life. Load hands a bad file to MoveAside
 * before a write can replace it.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/core/JsonError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/WholeFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kTag = "[PlayerPrefs] ";

// Reads the errno left by the last failed call, so it has to run before anything else that may set
// errno.
std::string Errno() {
    return std::strerror(errno);
}

// Dumping the key as JSON escapes quotes and control characters, and the replace handler keeps
// bytes that are not UTF-8 from throwing.
std::string Quoted(const std::string& key) {
    return json(key).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A value as the error message shows it, cut short when long.
std::string Shown(const json& v) {
    std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
    return text.size() > 60 ? text.substr(0, 57) + "..." : text;
}

bool IntFromJson(const json& v, int& out) {
    // Unsigned values are tested apart, because a huge one read as int64_t would wrap:
    // 18446744073709551615 would become -1 and pass the range test below.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
    } else if (!v.is_number_integer() || v.get<int64_t>() < INT_MIN || v.get<int64_t>() > INT_MAX) {
        return false;
    }
    out = v.get<int>();
    return true;
}

// The JSON writer would turn a NaN or an infinity into null, so those become texts that
// FloatFromJson knows. Widening to double is exact, so a finite float reads back as the same
// float.
json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

bool FloatFromJson(const json& v, float& out) {
    if (v.is_number()) {
        double d = v.get<double>();
        // The range is checked before the cast, since converting a double beyond the float range
        // is undefined; 1e39 is refused here.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "NaN")
        out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity")
        out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity")
        out = -std::numeric_limits<float>::infinity();
    else
        return false;
    return true;
}

// The stamp has one-second resolution, for example 20250102T030405Z, so two calls within a second
// give the same text; MoveAside adds a number when that name is taken.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Renames without replacing anything already at `to`.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Just these two errors mean that the flag or the call is not supported. Other errors are
    // final and stay in errno for MoveAside.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse to replace; check first instead.
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link at the target also counts as taken.
    // errno is set by hand so that both routes report a taken name alike.
    if (fs::exists(fs::symlink_status(to, ec))) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string PrefsFilePath() {
    const std::string& dir = Application::persistentDataPath();
    return dir.empty() ? std::string() : (fs::path(dir) / "prefs.json").string();
}

PrefsStore& PrefsStore::Get() {
    return Engine::Current().Service<PrefsStore>();
}

PrefsStore::~PrefsStore() {
    if (m_dirty) Write();
}

// Stops at the first bad entry, and `out` may then already hold the entries before it, so a caller
// must drop it on false. Of duplicate keys the parser keeps the last; members other than "type"
// and "value" are ignored.
bool PrefsStore::Parse(const std::string& text, std::map<std::string, PrefValue>& out, std::string& error) {
    out.clear();
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        JsonError why = FindJsonError(text);
        error = "not JSON (" + (why.message.empty() ? std::string("unreadable text") : why.message) + ")";
        return false;
    }
    if (!doc.is_object()) {
        error = std::string("the top level is ") + doc.type_name() + ", not an object";
        return false;
    }
    for (auto& [key, entry] : doc.items()) {
        std::string where = "entry " + Quoted(key);
        if (!entry.is_object()) {
            error = where + " is " + entry.type_name() + ", not an object with \"type\" and \"value\"";
            return false;
        }
        auto type = entry.find("type");
        auto value = entry.find("value");
        if (type == entry.end() || !type->is_string()) {
            error = where + " has no \"type\" text";
            return false;
        }
        if (value == entry.end()) {
            error = where + " has no \"value\"";
            return false;
        }
        const std::string& t = type->get_ref<const std::string&>();
        if (t != "string" && t != "int" && t != "float") {
            error = where + " has type " + Quoted(t) + "; expected \"string\", \"int\" or \"float\"";
            return false;
        }
        // A value that does not match its type falls through to the last branch: "int" with
        // 2147483648 fails IntFromJson and is reported as a number that does not fit.
        int i = 0;
        float f = 0;
        if (t == "string" && value->is_string()) {
            out[key] = value->get<std::string>();
        } else if (t == "int" && IntFromJson(*value, i)) {
            out[key] = i;
        } else if (t == "float" && FloatFromJson(*value, f)) {
            out[key] = f;
        } else {
            error = where + " of type \"" + t + "\" has a " + value->type_name() + " value " + Shown(*value) +
                    " that does not fit";
            return false;
        }
    }
    return true;
}

std::string PrefsStore::Serialize(const std::map<std::string, PrefValue>& values) {
    json doc = json::object();
    for (const auto& [key, value] : values) {
        json entry;
        if (const auto* s = std::get_if<std::string>(&value))
            entry = {{"type", "string"}, {"value", *s}};
        else if (const int* i = std::get_if<int>(&value))
            entry = {{"type", "int"}, {"value", *i}};
        else
            entry = {{"type", "float"}, {"value", FloatToJson(std::get<float>(value))}};
        doc[key] = std::move(entry);
    }
    // Text that is not UTF-8 is written with replacement characters rather than failing the write.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void PrefsStore::EnsureLoaded() {
    if (m_loaded) return;
    // Set before Load, so that reaching the store again during the load does not start a second
    // one.
    m_loaded = true;
    Load();
}

void PrefsStore::Load() {
    m_path = PrefsFilePath();
    if (m_path.empty()) {
        m_persist = false;
        Debug::LogWarning(std::string(kTag) +
                          "the engine has no data folder; preferences are kept in memory only");
        return;
    }
    // Done before the existence check, because a first write that was cut short leaves a temporary
    // file but no preferences file.
    RemoveLeftoverTemps();
    std::error_code ec;
    // The link itself is examined, so a dangling link is not taken for a first run; reading it
    // fails and it is moved aside.
    fs::file_status st = fs::symlink_status(m_path, ec);
    if (!fs::exists(st)) return;  // first run
    if (fs::is_directory(fs::status(m_path, ec))) {
        MoveAside("cannot be read: it is a folder");
        return;
    }
    std::string text, error;
    if (!ReadWholeFile(m_path, text, error)) {
        MoveAside("cannot be read: " + Errno());
        return;
    }
    std::map<std::string, PrefValue> values;
    if (!Parse(text, values, error)) {
        MoveAside(error);
        return;
    }
    m_values = std::move(values);
}

// A run that stopped in the middle of a write leaves its temporary file behind.
void PrefsStore::RemoveLeftoverTemps() {
    fs::path path(m_path);
    std::string prefix = path.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code removeError;
        // rfind with position 0 is a "starts with" test: names like prefs.json.tmp-1 match, while
        // the .corrupt- files are kept.
        if (name.rfind(prefix, 0) == 0 && it->is_regular_file(removeError))
            fs::remove(it->path(), removeError);
    }
}

void PrefsStore::MoveAside(const std::string& reason) {
    std::string base = m_path + ".corrupt-" + UtcStamp();
    std::string target = base;
    bool moved = false;
    // The first try uses the plain stamp, later ones add -2, -3 and so on. An error other than a
    // taken name ends the loop, as another name would not help.
    for (int n = 2; n < 1000; ++n) {
        if (RenameNoReplace(m_path, target)) {
            moved = true;
            break;
        }
        if (errno != EEXIST) break;
        target = base + "-" + std::to_string(n);
    }
    if (moved) {
        Debug::LogError(std::string(kTag) + m_path + ": " + reason + "; moved aside to " + target +
                        ", starting with defaults");
        return;
    }
    // Keep the bad file as it is rather than writing over it.
    m_persist = false;
    Debug::LogError(std::string(kTag) + m_path + ": " + reason + "; it could not be moved aside (" + Errno() +
                    "), so preferences are kept in memory only");
}

// The pointer leads into the map: it stays valid while other keys come and go, but not after this
// key is deleted or the store is cleared.
const PrefValue* PrefsStore::Find(const std::string& key) {
    EnsureLoaded();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void PrefsStore::Set(const std::string& key, PrefValue value) {
    EnsureLoaded();
    auto it = m_values.find(key);
    // Variants of different types are unequal, so replacing int 1 with float 1 is still a change
    // and is written.
    if (it != m_values.end() && it->second == value) return;
    m_values[key] = std::move(value);
    Changed();
}

void PrefsStore::Delete(const std::string& key) {
    EnsureLoaded();
    if (m_values.erase(key) > 0) Changed();
}

void PrefsStore::Clear() {
    EnsureLoaded();
    bool hadValues = !m_values.empty();
    m_values.clear();
    if (hadValues) Changed();
}

std::vector<std::string> PrefsStore::Keys() {
    EnsureLoaded();
    std::vector<std::string> keys;
    for (const auto& kv : m_values) keys.push_back(kv.first);
    return keys;
}

bool PrefsStore::Save() {
    EnsureLoaded();
    // With nothing pending this succeeds without touching the disk, even in memory-only mode.
    return !m_dirty || Write();
}

void PrefsStore::Changed() {
    m_dirty = true;
    Write();
}

bool PrefsStore::Write() {
    // m_dirty is left set here, so Save reports false for a change that lives in memory only.
    if (!m_persist) return false;
    fs::path path(m_path);
    fs::path dir = path.parent_path();
    std::error_code ec;
    // The error code is ignored on purpose: without the folder the write below fails and reports
    // it.
    if (!dir.empty()) fs::create_directories(dir, ec);

    std::string error;
    // A crash or a power cut must leave either the old preferences or the new ones.
    if (!WriteFileAtomic(m_path, Serialize(m_values), Durability::SyncFolder, error)) {
        Debug::LogError(std::string(kTag) + "cannot write " + error);
        return false;
    }
    m_dirty = false;
    return true;
}
