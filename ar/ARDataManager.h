#pragma once
// The globe editions the app knows: display names, which editions have their tracking dataset built
// into the app, and where a downloaded edition's data lives ("{persistent data}/.{code}").
//
//   ARDataManager::GetSkuName("HLQ");            // the name shown on the start screen
//   ARDataManager::IsSkuDataExists("M7001AR");   // app.json, app.xml and app.dat all present
#include <map>
#include <string>

class ARDataManager {
public:
    // code or built-in dataset name -> display name
    static const std::map<std::string, std::string>& SKUMap();
    // built-in code -> its dataset name, and every built-in dataset name -> itself
    static const std::map<std::string, std::string>& BuiltinMap();
    // built-in dataset name (stored by older versions) -> edition code
    static const std::map<std::string, std::string>& SkuMap();
    // The persistent data folder of the current engine.
    static std::string persistentDataPath();

    // Display name, or "未知" for an unknown code.
    static std::string GetSkuName(const std::string& sku);
    static bool IsBuiltInSKU(const std::string& sku);
    // The built-in dataset name, or empty.
    static std::string GetMappingDataSetForBuiltin(const std::string& sku);
    // The code for a stored built-in dataset name; anything else unchanged.
    static std::string TryFixName(const std::string& sku);

    // Whether `sku` can name a folder inside the data folder: not empty, no path separator, not
    // "." or "..". Every path function below answers empty text for a code that cannot.
    static bool IsSafeSku(const std::string& sku);
    static std::string GetStorageFolder(const std::string& sku);
    static std::string GetSkuDataConfigPath(const std::string& sku);  // app.json
    static std::string GetSkuDataSetPath(const std::string& sku);     // app.dat
    static std::string GetSkuDataXmlPath(const std::string& sku);     // app.xml

    static bool IsSkuDataExists(const std::string& sku);
    // Removes the edition's folder when it is empty; every failure is ignored.
    static void TryClearSkuData(const std::string& sku);
};
