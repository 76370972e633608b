#pragma once
// An asset handed out as its raw bytes: bundle entries of kind bytes, and audio or meshes while
// no decoder for their kind is registered (AssetBundle::RegisterDecoder). `kind` says what the
// bytes are. They are AssetBytes rather than a string so that a large asset is read straight into
// them without being zeroed first; `bytes.view()` (or a std::string_view) reads them as text.
#include "platform/bundle/AssetBytes.h"
#include "platform/core/Asset.h"

class BytesAsset : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Bytes;
    AssetKind Kind() const override { return kind; }
    AssetKind kind = AssetKind::Bytes;
    AssetBytes bytes;
};
