#pragma once
// tinygltf as this library builds it: the implementation is compiled in TinyGltf.cpp with the
// options below, without its own picture decoding (the engine decodes pictures) and without file
// access (a model is one file). Every user includes this header, so all agree on the layout.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
