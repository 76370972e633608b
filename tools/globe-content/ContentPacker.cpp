/*
 * Packs a source folder into a platform folder of bundles and plain files under QKAR, with a hash
 * list and tracking packages beside it. PackJob first checks the paths, scans the source and
 * checks its description, and only then writes. Writing goes to a staging folder, where Record
 * notes the size of each finished file and the hash of each bundle; the module list is built from
 * those sizes and the manifest from those hashes, which fixes the order of the steps. The staging
 * folder then replaces the earlier platform folder by renaming, and the hash list and packages
 * follow.
 */
#include "tools/globe-content/ContentPacker.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/Hash128.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/PathInside.h"
#include "platform/core/WholeFile.h"
#include "tools/globe-content/ContentDescription.h"
#include "tools/globe-content/TrackingPackage.h"

namespace fs = std::filesystem;

namespace {

// The last dot needs text on both sides: "intro.mp4" has an extension, while "intro." and ".mp4"
// have none.
bool HasExtension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// A text shorter than the prefix compares unequal, so no length check is needed.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Pictures and Ogg clips are compressed already; zstd would only cost time.
BundleCompression CompressionFor(BundleAssetKind kind, const std::string& name, BundleCompression preferred) {
    // A description that asks for "none" settles it for every asset; the exceptions below only
    // matter under zstd.
    if (preferred == BundleCompression::None) return BundleCompression::None;
    if (kind == BundleAssetKind::Texture) return BundleCompression::None;
    std::string lower = ToLowerAscii(name);
    // The length test comes first because size() - 4 would wrap round to a huge position for a
    // shorter name.
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".ogg") == 0) return BundleCompression::None;
    return BundleCompression::Zstd;
}

std::string Bytes(uint64_t n) {
    return std::to_string(n) + " bytes";
}

struct SourceBundle {
    std::string name;
    fs::path dir;
};

struct SourceFile {
    std::string name;
    fs::path path;
};

// Removes a staging folder unless it was put in place.
struct StagingGuard {
    // An empty path means there is nothing left to remove; Write clears it once the folder has
    // been renamed into place.
    fs::path path;
    ~StagingGuard() {
        if (path.empty()) return;
        // Errors go into ec and are dropped, since an exception leaving a destructor would end the
        // program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The state of a single run. It keeps references to the options and to the caller's lists, so
// these must outlive it, and its maps and counters are never reset, so each pack needs a new job.
class PackJob {
public:
    PackJob(const ContentPacker::Options& options, std::vector<ContentPacker::Item>& bundles,
            std::vector<ContentPacker::Item>& files, std::vector<ContentPacker::Item>& packages)
        : m_options(options), m_bundles(bundles), m_files(files), m_packages(packages) {}

    // The && chain stops at the first failure, with error already set by that step. The order
    // matters: CheckPaths sets the folders that the others use, and CheckDescription looks names
    // up in the lists that Scan fills.
    bool Run(std::string& error) {
        return CheckPaths(error) && Scan(error) && LoadDescription(error) && CheckDescription(error) &&
               Write(error);
    }

private:
    void Progress(const std::string& line) const {
        if (m_options.progress) m_options.progress(line);
    }

    bool CheckPaths(std::string& error) {
        const std::string& platform = m_options.platform;
        // The platform name becomes a folder, the name of the manifest bundle in it and the stem
        // of the hash list, so it follows the rules for bundle names, without a dot. "Data" is
        // refused because the packages have their folder beside the platform's.
        if (!ContentPacker::IsSafeName(platform) || platform.find('.') != std::string::npos ||
            platform == "Data") {
            error = "platform \"" + platform + "\": not a usable platform name";
            return false;
        }
        std::error_code ec;
        // canonical needs an existing path and resolves its links, so the containment checks below
        // compare real locations.
        m_source = fs::canonical(m_options.source, ec);
        if (ec || !fs::is_directory(m_source)) {
            error = m_options.source + ": no such folder";
            return false;
        }
        if (m_options.output.empty()) {
            error = "no output folder given";
            return false;
        }
        // The output folder may not exist yet; weakly_canonical resolves the part that does and
        // keeps the rest as given.
        fs::path out = fs::weakly_canonical(fs::absolute(m_options.output, ec), ec);
        if (ec) {
            error = m_options.output + ": not a usable output folder";
            return false;
        }
        m_qkar = out / "QKAR";
        m_target = m_qkar / platform;
        // A tree packed into its own source would be read back as a bundle next time.
        if (IsLexicallyInside(m_source, out)) {
            error = m_options.output + ": the output folder is inside the source tree";
            return false;
        }
        // SwapIn moves this folder aside and then deletes it, which would take a source tree below
        // it along.
        if (IsLexicallyInside(m_target, m_source)) {
            error = m_options.source + ": the source tree is inside the folder being replaced";
            return false;
        }
        return true;
    }

    // The entries of `dir` in name order, hidden ones (a leading ".") left out; false with `error`
    // set when the folder cannot be listed.
    static bool VisibleEntries(const fs::path& dir, std::vector<fs::directory_entry>& entries,
                               std::string& error) {
        // A failed step of the iterator sets ec and ends the loop, so the check after it covers
        // both opening and reading the folder. Sorting makes the result independent of the order
        // in which the file system lists entries.
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (!name.empty() && name.front() != '.') entries.push_back(*it);
        }
        if (ec) {
            error = dir.string() + ": cannot list the folder: " + ec.message();
            return false;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
        return true;
    }

    // Bundles and plain files share one set of names because they end up side by side in one
    // folder. With lower-cased keys, "Intro.mp4" after "intro.mp4" is refused, and the message
    // names the first holder through the stored description.
    bool Claim(const std::string& name, const std::string& what, std::string& error) {
        auto [it, fresh] = m_taken.emplace(ToLowerAscii(name), what);
        if (!fresh) {
            error = what + ": the name \"" + name + "\" is already taken by " + it->second +
                    " (names must differ ignoring case)";
            return false;
        }
        return true;
    }

    // Serves both the top level of the source and its files folder; the name is claimed last,
    // after it has passed the other checks.
    bool AddPlainFile(const fs::directory_entry& entry, const std::string& where, std::string& error) {
        std::string name = entry.path().filename().string();
        std::string what = where + name;
        if (!ContentPacker::IsSafeName(name)) {
            error = what + ": not a usable file name";
            return false;
        }
        if (!HasExtension(name)) {
            error =
                what + ": a plain file needs an extension (the app takes a name without one for a bundle)";
            return false;
        }
        if (!Claim(name, what, error)) return false;
        m_sourceFiles.push_back({name, entry.path()});
        return true;
    }

    bool Scan(std::string& error) {
        // The generated bundles claim their names before any source entry, so a source folder
        // cannot take the place of one of them. The two special folders are matched by exact name
        // further down and never reach Claim themselves.
        m_taken.emplace(ToLowerAscii(ContentPacker::kModuleListBundle), "the module list bundle");
        m_taken.emplace(ToLowerAscii(m_options.platform), "the platform manifest bundle");
        m_taken.emplace(ContentPacker::kFilesFolder, "the plain files folder");
        m_taken.emplace(ToLowerAscii(ContentPacker::kDataFolder), "the tracking data folder");
        std::vector<fs::directory_entry> entries;
        if (!VisibleEntries(m_source, entries, error)) return false;
        std::error_code ec;
        for (const auto& entry : entries) {
            std::string name = entry.path().filename().string();
            // This test follows symbolic links, so a link to a folder counts as a folder.
            if (entry.is_directory(ec)) {
                if (name == ContentPacker::kFilesFolder) {
                    if (!ScanFilesFolder(entry.path(), error)) return false;
                    continue;
                }
                if (name == ContentPacker::kDataFolder) {
                    if (!ScanDataFolder(entry.path(), error)) return false;
                    continue;
                }
                std::string what = "bundle folder " + entry.path().string();
                if (!ContentPacker::IsSafeName(name)) {
                    error = what + ": not a usable bundle name";
                    return false;
                }
                if (name.find('.') != std::string::npos) {
                    error = what +
                            ": a bundle name has no \".\" (the app takes a name with an extension for a "
                            "plain file)";
                    return false;
                }
                if (!Claim(name, what, error)) return false;
                m_sourceBundles.push_back({name, entry.path()});
            } else if (entry.is_regular_file(ec)) {
                // The description steers the pack and is not packed itself.
                if (name == ContentDescription::kFileName) continue;
                if (!AddPlainFile(entry, m_source.string() + "/", error)) return false;
            } else {
                // A dangling link or a socket ends up here and fails the pack instead of being
                // left out silently.
                error = entry.path().string() + ": neither a file nor a folder";
                return false;
            }
        }
        return true;
    }

    // These files are staged flat beside the bundles, just like plain files at the top level, so
    // the same name in both places is refused by Claim.
    bool ScanFilesFolder(const fs::path& dir, std::string& error) {
        std::vector<fs::directory_entry> entries;
        if (!VisibleEntries(dir, entries, error)) return false;
        std::error_code ec;
        for (const auto& entry : entries) {
            std::string name = entry.path().filename().string();
            if (!entry.is_regular_file(ec)) {
                error = entry.path().string() +
                        ": the files folder holds only plain files (the app's cache is flat)";
                return false;
            }
            if (!AddPlainFile(entry, dir.string() + "/", error)) return false;
        }
        return true;
    }

    // Each edition is read and encoded now, so a broken one fails the pack before anything is
    // written.
    bool ScanDataFolder(const fs::path& dir, std::string& error) {
        std::vector<fs::directory_entry> entries;
        if (!VisibleEntries(dir, entries, error)) return false;
        std::error_code ec;
        for (const auto& entry : entries) {
            std::string code = entry.path().filename().string();
            if (!entry.is_directory(ec)) {
                error = entry.path().string() + ": the Data folder holds one folder per edition code";
                return false;
            }
            if (!ContentPacker::IsSafeName(code) || code.find('.') != std::string::npos) {
                error = entry.path().string() + ": not a usable edition code";
                return false;
            }
            // Encoding is tried only after a successful read, and the edition code is the only
            // input from which the keys are requested.
            TrackingPackage::Sections sections;
            std::string bytes;
            if (!TrackingPackage::ReadFolder(entry.path().string(), sections, error) ||
                !TrackingPackage::Encode(
                    sections, TrackingPackage::SeededKeys(TrackingPackage::SeedFor(code)), bytes, error))
                return false;
            // The encoded bytes stay in memory until WritePackages. Codes are not claimed in
            // m_taken because packages go to a folder of their own.
            m_sourcePackages.emplace_back(code, std::move(bytes));
        }
        return true;
    }

    // Packages live beside the platform folder, so the swap does not cover them. Each file is
    // replaced individually, and a failure part way leaves those already written in place.
    bool WritePackages(std::string& error) {
        if (m_sourcePackages.empty()) return true;
        fs::path data = m_qkar / ContentPacker::kDataFolder;
        std::error_code ec;
        fs::create_directories(data, ec);
        if (ec) {
            error = data.string() + ": cannot create the folder: " + ec.message();
            return false;
        }
        size_t index = 0;
        for (const auto& [code, bytes] : m_sourcePackages) {
            fs::path dest = data / (code + ".k");
            if (!WriteFileAtomic(dest.string(), bytes, Durability::Sync, error)) return false;
            // Packages get no Hash128 and appear in neither the manifest nor the hash list.
            m_packages.push_back({code + ".k", dest.string(), bytes.size(), ""});
            Progress("package " + std::to_string(++index) + " of " + std::to_string(m_sourcePackages.size()) +
                     ": " + code + ".k, " + Bytes(bytes.size()));
        }
        return true;
    }

    bool LoadDescription(std::string& error) {
        fs::path path = m_source / ContentDescription::kFileName;
        std::error_code ec;
        // Checked separately from Load so that the message can say what the file is needed for.
        if (!fs::is_regular_file(path, ec)) {
            error = path.string() + ": missing (it gives minialVersion, dependencies and categories)";
            return false;
        }
        return ContentDescription::Load(path.string(), m_description, error);
    }

    // Compares letter case exactly, unlike Claim: a description that says "Countries" does not
    // find the folder "countries". The generated bundles are not in this list, so the description
    // cannot refer to them.
    bool IsBundle(const std::string& name) const {
        return std::any_of(m_sourceBundles.begin(), m_sourceBundles.end(),
                           [&](const SourceBundle& b) { return b.name == name; });
    }
    bool IsFile(const std::string& name) const {
        return std::any_of(m_sourceFiles.begin(), m_sourceFiles.end(),
                           [&](const SourceFile& f) { return f.name == name; });
    }

    // Checks every name the description mentions and also fills in the items of categories that
    // list none. Afterwards each item is a known bundle or plain file, which ModuleListText relies
    // on when it looks up sizes.
    bool CheckDescription(std::string& error) {
        const std::string label = (m_source / ContentDescription::kFileName).string();
        for (const auto& [bundle, deps] : m_description.dependencies) {
            if (!IsBundle(bundle)) {
                error = label + ": \"dependencies\" names \"" + bundle + "\", which is not a bundle folder";
                return false;
            }
            for (const std::string& dep : deps) {
                if (dep == bundle) {
                    error = label + ": bundle \"" + bundle + "\" depends on itself";
                    return false;
                }
                if (!IsBundle(dep)) {
                    error = label + ": \"" + bundle + "\" depends on \"" + dep +
                            "\", which is not a bundle folder";
                    return false;
                }
            }
        }
        for (ContentDescription::Category& category : m_description.categories) {
            if (!category.itemsListed) {
                // With category "countries", the bundles "countries-scene" and "countries-data"
                // and a file "countries.mp4" are all taken, and the sort merges bundles and files
                // into one order. No match gives an empty category, not an error, and one name may
                // fall into several categories.
                std::vector<std::string> names;
                for (const SourceBundle& b : m_sourceBundles)
                    if (StartsWith(b.name, category.category)) names.push_back(b.name);
                for (const SourceFile& f : m_sourceFiles)
                    if (StartsWith(f.name, category.category)) names.push_back(f.name);
                std::sort(names.begin(), names.end());
                category.items = std::move(names);
                continue;
            }
            for (const std::string& item : category.items) {
                if (!IsBundle(item) && !IsFile(item)) {
                    error = label + ": category \"" + category.category + "\" lists \"" + item +
                            "\", which is neither a bundle folder nor a plain file";
                    return false;
                }
            }
        }
        return true;
    }

    bool WriteSourceBundle(const SourceBundle& bundle, const fs::path& dest, std::string& error) {
        BundleWriter writer(bundle.name);
        std::error_code ec;
        // The files are gathered first and added after sorting, so that the order of assets does
        // not depend on how the folders are listed.
        std::vector<std::pair<std::string, fs::path>> assets;
        fs::recursive_directory_iterator it(bundle.dir, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            std::string leaf = it->path().filename().string();
            if (!leaf.empty() && leaf.front() == '.') {
                // Skipping the entry alone would still let the iterator walk into a hidden folder
                // and pick up its contents.
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            if (it->is_directory(ec)) continue;
            if (!it->is_regular_file(ec)) {
                error = it->path().string() + ": neither a file nor a folder";
                return false;
            }
            // An asset is named by its path below the bundle folder with forward slashes, so
            // maps/a.png keeps its subfolder and equal leaf names in different subfolders do not
            // clash.
            assets.emplace_back(it->path().lexically_relative(bundle.dir).generic_string(), it->path());
        }
        if (ec) {
            error = bundle.dir.string() + ": cannot list the folder: " + ec.message();
            return false;
        }
        std::sort(assets.begin(), assets.end());
        uint64_t sourceBytes = 0;
        for (const auto& [name, path] : assets) {
            std::string head;
            std::string lower = ToLowerAscii(name);
            // Only JSON needs its content to tell a scene or template from plain data.
            if (lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".json") == 0 &&
                !ReadWholeFile(path, head, error)) {
                error = path.string() + ": " + error;
                return false;
            }
            // For anything but JSON, head is still empty here and only the name can decide the
            // kind.
            BundleAssetKind kind = GuessBundleAssetKind(name, head);
            std::string why;
            if (!writer.AddFile(name, kind, path.string(),
                                CompressionFor(kind, name, m_description.compression), &why)) {
                error = bundle.dir.string() + ": " + why;
                return false;
            }
            // Adds up the unpacked sizes for the progress line only; the recorded size is that of
            // the finished bundle.
            sourceBytes += fs::file_size(path, ec);
        }
        Progress("bundle " + std::to_string(++m_bundleIndex) + " of " + std::to_string(m_bundleCount) + ": " +
                 bundle.name + ", " + std::to_string(assets.size()) + " assets, " + Bytes(sourceBytes));
        return writer.Write(dest.string(), error);
    }

    // Call it only once the staged file is complete, since size and hash are taken from it. The
    // item already carries the path under m_target, where the file will be after the swap.
    bool Record(const std::string& name, const fs::path& staged, bool isBundle, std::string& error) {
        std::error_code ec;
        ContentPacker::Item item;
        item.name = name;
        item.path = (m_target / name).string();
        item.size = fs::file_size(staged, ec);
        if (ec) {
            error = staged.string() + ": cannot read its size: " + ec.message();
            return false;
        }
        // Only bundles enter m_hashes, which keeps plain files out of the manifest; sizes are kept
        // for both kinds because categories may list either.
        if (isBundle) {
            Hash128 hash;
            if (!Hash128::ComputeFile(staged.string(), hash, error)) return false;
            item.hash = hash.ToString();
            m_hashes[name] = hash;
            m_bundles.push_back(item);
        } else {
            m_files.push_back(item);
        }
        m_sizes[name] = item.size;
        return true;
    }

    // Needs every source bundle and plain file recorded first, because at() throws for a name
    // without a size. The ordered JSON type keeps members in the order they are added, where the
    // ordinary one would sort them.
    std::string ModuleListText() const {
        nlohmann::ordered_json categories = nlohmann::ordered_json::array();
        for (const ContentDescription::Category& category : m_description.categories) {
            nlohmann::ordered_json items = nlohmann::ordered_json::array();
            for (const std::string& name : category.items)
                items.push_back({{"name", name}, {"size", m_sizes.at(name)}});
            categories.push_back({{"category", category.category}, {"items", std::move(items)}});
        }
        nlohmann::ordered_json doc;
        doc["minialVersion"] = m_description.minialVersion;
        doc["categories"] = std::move(categories);
        return doc.dump(2) + "\n";
    }

    bool Write(std::string& error) {
        std::error_code ec;
        fs::create_directories(m_qkar, ec);
        if (ec) {
            error = m_qkar.string() + ": cannot create the folder: " + ec.message();
            return false;
        }
        const std::string platform = m_options.platform;
        // The staging folder is made beside its final place so that putting it there is a rename
        // and not a copy. mkdtemp replaces the six X's in tmpl with a unique ending.
        std::string tmpl = (m_qkar / ("." + platform + ".staging-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) {
            error = m_qkar.string() + ": cannot create a staging folder: " + std::strerror(errno);
            return false;
        }
        // From here on, any early return removes the staging folder with all it holds.
        StagingGuard staging{tmpl};
        // mkdtemp creates the folder for its owner alone, and this same folder later becomes the
        // platform folder, so its mode is widened.
        const fs::path stage = staging.path;
        ::chmod(stage.c_str(), 0755);

        // The two extra bundles are the module list and the manifest: three source folders make
        // progress lines that count to 5.
        m_bundleCount = m_sourceBundles.size() + 2;
        for (const SourceBundle& bundle : m_sourceBundles) {
            fs::path dest = stage / bundle.name;
            if (!WriteSourceBundle(bundle, dest, error) || !Record(bundle.name, dest, true, error))
                return false;
        }

        size_t fileIndex = 0;
        for (const SourceFile& file : m_sourceFiles) {
            fs::path dest = stage / file.name;
            // copy_file refuses an existing destination; the staging folder starts empty and Claim
            // has ruled out equal names, so none is expected.
            if (!fs::copy_file(file.path, dest, ec)) {
                error = file.path.string() + ": cannot copy: " + ec.message();
                return false;
            }
            // A copy may take over the source file's mode; this gives all plain files the same
            // one.
            fs::permissions(dest, fs::perms(0644), ec);
            if (!Record(file.name, dest, false, error)) return false;
            Progress("file " + std::to_string(++fileIndex) + " of " + std::to_string(m_sourceFiles.size()) +
                     ": " + file.name + ", " + Bytes(m_sizes[file.name]));
        }

        {
            // Comes after the loops above, which supply the sizes, and before the manifest, so
            // that the manifest lists this bundle as well.
            BundleWriter writer(ContentPacker::kModuleListBundle);
            writer.AddAsset(ContentPacker::kModuleListAsset, BundleAssetKind::Text, ModuleListText(),
                            m_description.compression);
            fs::path dest = stage / ContentPacker::kModuleListBundle;
            if (!writer.Write(dest.string(), error) ||
                !Record(ContentPacker::kModuleListBundle, dest, true, error))
                return false;
            Progress("bundle " + std::to_string(++m_bundleIndex) + " of " + std::to_string(m_bundleCount) +
                     ": " + ContentPacker::kModuleListBundle + " (module list), " +
                     std::to_string(m_description.categories.size()) + " categories");
        }

        {
            AssetBundleManifest manifest;
            std::vector<std::string> names;
            // At this point m_hashes holds the source bundles and the module list, but not the
            // manifest bundle, which cannot contain its own hash. Being a map, it yields the names
            // sorted.
            for (const auto& [name, hash] : m_hashes) names.push_back(name);
            for (const std::string& name : names) {
                AssetBundleManifest::BundleInfo info;
                info.name = name;
                info.hash = m_hashes.at(name);
                // A bundle the description does not mention keeps an empty dependency list; the
                // order of a given list is passed on unchanged.
                if (auto deps = m_description.dependencies.find(name);
                    deps != m_description.dependencies.end())
                    info.dependencies = deps->second;
                manifest.SetBundle(std::move(info));
            }
            BundleWriter writer(platform);
            writer.AddAsset(AssetBundleManifest::kAssetName, BundleAssetKind::Manifest, manifest.ToJson(),
                            m_description.compression);
            fs::path dest = stage / platform;
            if (!writer.Write(dest.string(), error) || !Record(platform, dest, true, error)) return false;
            Progress("bundle " + std::to_string(++m_bundleIndex) + " of " + std::to_string(m_bundleCount) +
                     ": " + platform + " (platform manifest), " + std::to_string(names.size()) +
                     " bundles listed");
        }

        // Sorts a copy, so m_bundles stays in the order of writing. Unlike the manifest, this list
        // includes the manifest bundle itself, which has been recorded by now.
        std::vector<ContentPacker::Item> listed = m_bundles;
        std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const ContentPacker::Item& item : listed)
            items.push_back({{"name", item.name}, {"hash", item.hash}});
        nlohmann::ordered_json hashList;
        hashList["items"] = std::move(items);

        if (!SwapIn(stage, error)) return false;
        // The folder now goes by its final name, so the guard has nothing left to clean up.
        staging.path.clear();
        // The hash list follows the swap so that it is not written for bundles that failed to get
        // into place. A failure from here on is reported although the new platform folder is
        // already there.
        return WriteFileAtomic((m_qkar / (platform + ".json")).string(), hashList.dump(2) + "\n",
                               Durability::Sync, error) &&
               WritePackages(error);
    }

    // The new platform folder replaces the old one whole.
    bool SwapIn(const fs::path& stage, std::string& error) {
        std::error_code ec;
        fs::path old;
        // symlink_status looks at the entry itself, so even a dangling link at the target is moved
        // aside.
        if (fs::exists(fs::symlink_status(m_target, ec))) {
            // A folder cannot be renamed over one that has contents, so the earlier pack must move
            // first. Its temporary name builds on the unique staging name.
            old = stage.string() + ".old";
            fs::rename(m_target, old, ec);
            if (ec) {
                error = m_target.string() + ": cannot move the earlier pack aside: " + ec.message();
                return false;
            }
        }
        fs::rename(stage, m_target, ec);
        if (ec) {
            // The message is built before the earlier pack is moved back, because that rename
            // reuses ec and would overwrite the reason.
            error = m_target.string() + ": cannot put the new pack in place: " + ec.message();
            if (!old.empty()) fs::rename(old, m_target, ec);
            return false;
        }
        // A leftover that cannot be deleted does not fail the pack, since the new folder is
        // already in place.
        if (!old.empty()) fs::remove_all(old, ec);
        return true;
    }

    const ContentPacker::Options& m_options;
    std::vector<ContentPacker::Item>& m_bundles;
    std::vector<ContentPacker::Item>& m_files;
    std::vector<ContentPacker::Item>& m_packages;
    fs::path m_source;
    // The QKAR folder in the output folder; platform folders, hash lists and the packages folder
    // sit side by side in it.
    fs::path m_qkar;
    fs::path m_target;
    std::map<std::string, std::string> m_taken;  // lower-case name -> what holds it
    std::vector<SourceBundle> m_sourceBundles;
    std::vector<SourceFile> m_sourceFiles;
    std::vector<std::pair<std::string, std::string>> m_sourcePackages;  // code, package bytes
    // CheckDescription changes this copy by filling in the items of categories that had none.
    ContentDescription m_description;
    // Filled by Record as bundles are finished, so its contents at any moment depend on how far
    // Write has got.
    std::map<std::string, Hash128> m_hashes;
    std::map<std::string, uint64_t> m_sizes;
    // Counts across WriteSourceBundle and Write, so the generated bundles continue the numbering
    // of the source ones.
    size_t m_bundleIndex = 0;
    size_t m_bundleCount = 0;
};

}  // namespace

// Accepts a name that can stand as a single path component: no separators of either kind, no
// control characters and neither "." nor "..". Spaces and bytes beyond ASCII are allowed.
bool ContentPacker::IsSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Where char is signed, the byte 0xC3 of a UTF-8 letter would be -61 and count as below
        // 0x20; as unsigned it is 195 and passes.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

// The job fills local lists that are moved into the members only on success, so after a failed
// pack the object still reports its previous result.
bool ContentPacker::Pack(const Options& options, std::string& error) {
    std::vector<Item> bundles;
    std::vector<Item> files;
    std::vector<Item> packages;
    PackJob job(options, bundles, files, packages);
    if (!job.Run(error)) return false;
    m_bundles = std::move(bundles);
    m_files = std::move(files);
    m_packages = std::move(packages);
    return true;
}

// Covers the generated bundles as well as the source ones, but not the hash list, which is in none
// of the three lists.
uint64_t ContentPacker::totalBytes() const {
    uint64_t total = 0;
    for (const Item& item : m_bundles) total += item.size;
    for (const Item& item : m_files) total += item.size;
    for (const Item& item : m_packages) total += item.size;
    return total;
}
