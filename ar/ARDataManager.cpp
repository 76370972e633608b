#include "ar/ARDataManager.h"

#include <filesystem>
#include <system_error>

#include "app/PathManager.h"
#include "platform/core/Application.h"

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
    if (sku.empty() || sku == "." || sku == "..") return false;
    // A separator or NUL would let "." + code name a folder outside the data folder.
    return sku.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string ARDataManager::GetStorageFolder(const std::string& sku) {
    if (!IsSafeSku(sku)) return "";
    return PathManager::combinePath(persistentDataPath(), "." + sku);
}

namespace {

std::string FileInFolder(const std::string& sku, const char* file) {
    std::string folder = ARDataManager::GetStorageFolder(sku);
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

bool ARDataManager::IsSkuDataExists(const std::string& sku) {
    std::string folder = GetStorageFolder(sku);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return false;
    return IsFile(GetSkuDataConfigPath(sku)) && IsFile(GetSkuDataXmlPath(sku)) &&
           IsFile(GetSkuDataSetPath(sku));
}

void ARDataManager::TryClearSkuData(const std::string& sku) {
    std::string folder = GetStorageFolder(sku);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    // Only an empty folder goes: files of an edition that was complete before stay.
    fs::remove(folder, ec);
}
