#pragma once
// XXH3 through the library's run-time CPU dispatch where it has one (AVX2/AVX-512 on x86-64):
// about twice the speed of the portable entry points, same results.
#include <xxhash.h>

#if defined(__x86_64__)
#include <xxh_x86dispatch.h>
#define GLOBE_XXH3_64BITS XXH3_64bits_dispatch
#define GLOBE_XXH3_128BITS XXH3_128bits_dispatch
#define GLOBE_XXH3_128BITS_UPDATE XXH3_128bits_update_dispatch
#define GLOBE_XXH3_64BITS_UPDATE XXH3_64bits_update_dispatch
#else
#define GLOBE_XXH3_64BITS XXH3_64bits
#define GLOBE_XXH3_128BITS XXH3_128bits
#define GLOBE_XXH3_128BITS_UPDATE XXH3_128bits_update
#define GLOBE_XXH3_64BITS_UPDATE XXH3_64bits_update
#endif
