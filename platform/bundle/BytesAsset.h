#pragma once
// An asset handed out as its raw bytes: bundle entries of kind bytes, and audio or meshes while
// no decoder for their kind is registered (AssetBundle::RegisterDecoder). `kind` says what the
// bytes are.
#include <string>

#include "platform/core/Asset.h"

class BytesAsset : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Bytes;
    AssetKind Kind() const override { return kind; }
    AssetKind kind = AssetKind::Bytes;
    std::string bytes;
};
