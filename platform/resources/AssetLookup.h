#pragma once
// How a document finds the assets it names: the built-in resources by default; the content layer
// passes a lookup that asks the document's bundle first.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"

using AssetLookup = std::function<std::shared_ptr<Asset>(const std::string& name, AssetKind kind)>;
