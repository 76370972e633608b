#pragma once
// Packs a content source tree into the content tree the app downloads from.
//
// Source tree:
//   SRC/content.json        the description (ContentDescription.h)
//   SRC/<bundle>/...        one folder per bundle; every file below it is an asset, named by its
//                           path inside the folder ("flags/cn.png"), its kind taken from the
//                           extension (a JSON document with "scene" is a scene, with "objects" a
//                           template)
//   SRC/<name.ext>          a plain file, served as it is (a video, say)
//   SRC/files/<name.ext>    more plain files; the folder is flat, as the app's cache is
//   SRC/Data/<code>/        a downloadable globe edition: app.json, app.xml and app.dat, packed
//                           into its tracking data package (TrackingPackage.h), not a bundle
// Names starting with "." are skipped. Bundle names have no "." (a name with an extension is a
// plain file to the app) and plain file names need one; no name may hold "/" or "\", be "." or
// "..", or equal another ignoring case. "files", "Data", "ab-manifest" and the platform name are reserved.
//
// Output, for platform P:
//   OUT/QKAR/P/<bundle>     each bundle archive
//   OUT/QKAR/P/<name.ext>   each plain file
//   OUT/QKAR/P/ab-manifest  the module list: text asset "manifest" (categories, item sizes in
//                           bytes as packed, minialVersion)
//   OUT/QKAR/P/P            the platform manifest bundle: asset "AssetBundleManifest" with every
//                           bundle (ab-manifest too), its dependencies and its Hash128
//   OUT/QKAR/P.json         the hash list {"items":[{"name","hash"}]} of every bundle file above,
//                           the platform manifest bundle included; plain files are not listed
//   OUT/QKAR/Data/<code>.k  each edition's tracking data package, its keys seeded from the code
// The platform folder is built beside the old one and swapped in whole, so no file of an earlier
// pack is left behind and a reader never sees half of it. Each package replaces its old file whole;
// everything else under OUT (other packages in Data/, other platforms) is left alone. The same source gives
// byte-identical output.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ContentPacker {
public:
    static constexpr const char* kModuleListBundle = "ab-manifest";
    static constexpr const char* kModuleListAsset = "manifest";
    static constexpr const char* kFilesFolder = "files";
    static constexpr const char* kDataFolder = "Data";

    struct Options {
        std::string source;
        std::string output;
        std::string platform = "Android";
        // One line per step ("bundle 3 of 12: ..."); nothing when unset.
        std::function<void(const std::string&)> progress;
    };

    struct Item {
        std::string name;
        std::string path;  // in the output tree
        uint64_t size = 0;
        std::string hash;  // Hash128 text; empty for plain files
    };

    // False with `error` naming the file or name at fault; the output tree is then unchanged.
    bool Pack(const Options& options, std::string& error);

    // What the last successful Pack wrote: the source's bundles, then the module list and the
    // platform manifest bundle; the plain files apart.
    const std::vector<Item>& bundles() const { return m_bundles; }
    const std::vector<Item>& files() const { return m_files; }
    // The tracking data packages ("M7001AR.k"), by edition code.
    const std::vector<Item>& packages() const { return m_packages; }
    uint64_t totalBytes() const;

    // A single path part that stays where it is put: not empty, not "." or "..", no "/", "\",
    // NUL or other control characters.
    static bool IsSafeName(std::string_view name);

private:
    std::vector<Item> m_bundles;
    std::vector<Item> m_files;
    std::vector<Item> m_packages;
};
