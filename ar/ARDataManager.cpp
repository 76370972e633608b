/*
 * Turns an edition's code into display names, dataset names and file paths, and checks, clears and
 * repairs the edition data kept on disk. Paths for a code come from GetStorageFolder or
 * GetPackageDownloadPath, which both ask IsSafeSku first, so an empty path means the code was
 * refused and the callers stop there. The root folder is asked for on each call and nothing is
 * cached. Disk calls take a std::error_code, so a failing file operation shows up as a false
 * answer or is passed over and does not throw.
 */
#include "ar/ARDataManager.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/PathManager.h"
#include "ar/ARModuleData.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/WholeFile.h"
#include "platform/tracking/DatasetReader.h"

namespace fs = std::filesystem;

std::string ARDataManager::persistentDataPath() {
    return Application::persistentDataPath();
}

std::string ARDataManager::GetSkuName(const std::string& sku) {
    auto it = SKUMap().find(sku);
    return it == SKUMap().end() ? "未知" : it->second;
}

bool ARDataManager::IsBuiltInSKU(const std::string& sku) {
    return BuiltinMap().count(sku) > 0;
}

std::string ARDataManager::GetMappingDataSetForBuiltin(const std::string& sku) {
    auto it = BuiltinMap().find(sku);
    return it == BuiltinMap().end() ? std::string() : it->second;
}

std::string ARDataManager::TryFixName(const std::string& sku) {
    auto it = SkuMap().find(sku);
    return it == SkuMap().end() ? sku : it->second;
}

bool ARDataManager::IsSafeSku(const std::string& sku) {
    if (sku.empty()) return false;
    // Nothing that could leave the data folder ("/", ".."), end a file name (NUL) or change the
    // meaning of a request path ("?", "#", "%", spaces).
    for (char c : sku) {
        // The ranges are spelled out because the result must not depend on the locale, and the
        // bytes of non-ASCII UTF-8 text lie outside all of them. Refusing the dot also matters to
        // RemoveLeftoverStaging, which relies on a code never containing a marker such as ".old-".
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string ARDataManager::GetStorageFolder(const std::string& sku) {
    if (!IsSafeSku(sku)) return "";
    return PathManager::combinePath(persistentDataPath(), "." + sku);
}

namespace {

std::string FileInFolder(const std::string& sku, const char* file) {
    std::string folder = ARDataManager::GetStorageFolder(sku);
    // A refused code's empty folder is handed back as it is, so it does not turn into a file name
    // joined to nothing.
    return folder.empty() ? folder : PathManager::combinePath(folder, file);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

}  // namespace

std::string ARDataManager::GetSkuDataConfigPath(const std::string& sku) {
    return FileInFolder(sku, "app.json");
}

std::string ARDataManager::GetSkuDataSetPath(const std::string& sku) {
    return FileInFolder(sku, "app.dat");
}

std::string ARDataManager::GetSkuDataXmlPath(const std::string& sku) {
    return FileInFolder(sku, "app.xml");
}

// Looks at presence only: three files of any content are enough here, and CheckDataFolder is what
// reads them.
bool ARDataManager::IsSkuDataExists(const std::string& sku) {
    std::string folder = GetStorageFolder(sku);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return false;
    return IsFile(GetSkuDataConfigPath(sku)) && IsFile(GetSkuDataXmlPath(sku)) &&
           IsFile(GetSkuDataSetPath(sku));
}

// Takes a folder, not a code, so it can check data that is not in an edition's own place. It stops
// at the first problem and throws the parsed results away.
bool ARDataManager::CheckDataFolder(const std::string& folder, std::string& error) {
    const std::string json = PathManager::combinePath(folder, "app.json");
    std::string text;
    ARModuleData placement;
    if (!ReadWholeFile(json, text, error)) {
        error = json + " cannot be read";
        return false;
    }
    if (!ARModuleData::FromJson(text, placement, error)) {
        // FromJson words its errors to follow a file name, giving for example ".../app.json has
        // items[0].scale is not a number".
        error = json + " " + error;
        return false;
    }
    const std::string xml = PathManager::combinePath(folder, "app.xml");
    TrackingDataset dataset;
    if (!DatasetReader::Read(xml, dataset, error)) return false;
    // GetSkuDataSetPath and IsSkuDataExists look for app.dat by that fixed name, so a description
    // naming another file would not match them.
    if (dataset.dataFile != "app.dat") {
        error = xml + ": names the feature file \"" + dataset.dataFile + "\" instead of app.dat";
        return false;
    }
    return true;
}

// Relies on fs::remove failing on a directory that has entries; fs::remove_all here would delete a
// complete edition.
void ARDataManager::TryClearSkuData(const std::string& sku) {
    std::string folder = GetStorageFolder(sku);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    // Only an empty folder goes: files of an edition that was complete before stay.
    fs::remove(folder, ec);
}

void ARDataManager::RemoveSkuData(const std::string& sku) {
    if (!IsSafeSku(sku)) return;
    std::error_code ec;
    // A file that is already missing is no error for fs::remove, and one failure does not keep the
    // other files from being tried.
    for (const std::string& file :
         {GetSkuDataConfigPath(sku), GetSkuDataXmlPath(sku), GetSkuDataSetPath(sku)})
        fs::remove(file, ec);
    TryClearSkuData(sku);
}

std::string ARDataManager::GetPackageDownloadPath(const std::string& sku) {
    if (!IsSafeSku(sku)) return "";
    // The ".unpack-" part must stay the same as the marker RemoveLeftoverStaging searches for.
    return PathManager::combinePath(persistentDataPath(), "." + sku + ".unpack-package.k");
}

// Must not run during a download or an unpack, because it cannot tell files in use from leftovers.
void ARDataManager::RemoveLeftoverStaging() {
    const std::string root = persistentDataPath();
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec)) return;
    // ".{code}{marker}..." with a code the app takes; anything else in the folder is not ours.
    auto codeBefore = [](const std::string& name, const std::string& marker) {
        size_t at = name.find(marker);
        if (name.size() < 2 || name[0] != '.' || at == std::string::npos) return std::string();
        // For ".M7002AR.old-x9Y8z7" the marker is found at 8, so the seven characters from 1 on
        // give "M7002AR".
        std::string code = name.substr(1, at - 1);
        return IsSafeSku(code) ? code : std::string();
    };
    // The names are gathered first because the loop below removes and renames entries, and a
    // directory iterator gives no promise about changes made while it runs.
    std::vector<fs::path> entries;
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    for (const fs::path& path : entries) {
        const std::string name = path.filename().string();
        if (!codeBefore(name, ".unpack-").empty()) {
            Debug::Log("[ARDataManager] removing " + name + ", left by an interrupted download");
            // Handles both kinds of leftover, a staging folder with its content and a single
            // package file.
            fs::remove_all(path, ec);
            continue;
        }
        const std::string code = codeBefore(name, ".old-");
        if (code.empty()) continue;
        const std::string folder = GetStorageFolder(code);
        // Checked anew for each entry: if one code has two ".old-" folders, the first one put back
        // makes the second redundant, and that one is removed.
        if (!fs::exists(folder, ec)) {
            Debug::Log("[ARDataManager] putting back " + name + ": its replacement never arrived");
            fs::rename(path, folder, ec);
            if (!ec) continue;
        }
        fs::remove_all(path, ec);
    }
}
