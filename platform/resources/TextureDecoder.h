#pragma once
// PNG and JPEG decoding into Texture2D pixels (RGBA8, bottom row first).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Asset.h"

// A new texture from encoded bytes, or null with `error` saying what is wrong.
std::shared_ptr<Texture2D> DecodeTexture(const uint8_t* data, size_t size, std::string& error);
// Replaces the pixels and size of `texture` (as a picture loaded at run time does); false with
// `error` set and the texture unchanged when the bytes do not decode.
bool DecodeTextureInto(Texture2D& texture, const uint8_t* data, size_t size, std::string& error);
