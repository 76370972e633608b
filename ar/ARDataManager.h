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

    // Whether `sku` is a code the app takes at all: not empty, letters, digits, "-" and "_" only,
    // so that it names one folder inside the data folder and goes into a request path as it is.
    // Every path function below answers empty text for a code that is not.
    static bool IsSafeSku(const std::string& sku);
    static std::string GetStorageFolder(const std::string& sku);
    static std::string GetSkuDataConfigPath(const std::string& sku);  // app.json
    static std::string GetSkuDataSetPath(const std::string& sku);     // app.dat
    static std::string GetSkuDataXmlPath(const std::string& sku);     // app.xml

    static bool IsSkuDataExists(const std::string& sku);
    // Whether the three files in `folder` are data the app can use: "app.json" is placement data,
    // "app.xml" a dataset description naming "app.dat", and the two a well-formed dataset. False
    // with `error` naming the file and what is wrong.
    static bool CheckDataFolder(const std::string& folder, std::string& error);
    // Removes the edition's folder when it is empty; every failure is ignored.
    static void TryClearSkuData(const std::string& sku);
    // Removes the edition's three data files (and then its folder when empty), so that the edition
    // counts as not downloaded and its data is offered again; other files stay. Failures are ignored.
    static void RemoveSkuData(const std::string& sku);

    // Where the package of an edition is downloaded to before it is unpacked; beside the edition's
    // folder, named like the unpacker's staging folders so that one clean-up covers both.
    static std::string GetPackageDownloadPath(const std::string& sku);
    // Clears what an interrupted download or unpack left in the data folder: staging folders and
    // package files (".{code}.unpack-*") go; an edition folder moved aside for its replacement
    // (".{code}.old-*") goes back when the new one never took its place, else goes too.
    static void RemoveLeftoverStaging();
};
