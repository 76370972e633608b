#pragma once
// Fills a map from a set's records by AssetName, in file order. A duplicate key is an error in the
// set: it is logged and stops the filling, so the records before it stay and none after it.
#include <map>
#include <string>
#include <vector>

#include "framework/Debuger.h"

template <class Item>
bool FillByAssetName(const std::vector<Item>& items, std::map<std::string, Item>& map,
                     const std::string& owner) {
    for (const Item& item : items) {
        if (!map.emplace(item.AssetName, item).second) {
            Debuger::LogError("[" + owner + "] duplicate AssetName '" + item.AssetName +
                              "': the records after it are left out");
            return false;
        }
    }
    return true;
}
