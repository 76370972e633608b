#pragma once
// Reading a JSON object of settings where every key must be known, so that a typo in a document is
// a load error naming the key rather than a silent default.
#include <functional>
#include <map>
#include <string>

#include "platform/core/FieldCodec.h"

using DocumentKeyReaders = std::map<std::string, std::function<bool(const nlohmann::json&)>>;

// `what` names the object in the error ("an inline material").
bool ReadDocumentKeys(const nlohmann::json& j, DocumentContext& ctx, const char* what,
                      const DocumentKeyReaders& keys);
