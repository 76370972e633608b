// The one compiled copy of tinygltf (libtinygltf-dev ships it as a header).
// Its file writers need <fstream> even with file access off.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include "platform/model/TinyGltf.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
