/*
 * Runs the two folder checks over tables of paths. The first table is plain strings for the
 * name-only check and needs nothing on disk; the second builds files and links in a temporary
 * folder and puts both checks to the same paths. Rows where the two answers differ are those that
 * a link leads out of the root.
 */
#include "platform/core/PathInside.h"

#include <gtest/gtest.h>

#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

TEST(PathInside, LexicalCheckFoldsDotsAndComparesWholeNames) {
    struct Row {
        const char* folder;
        const char* path;
        bool inside;
    };
    // "/data/application" gives the relative path "../application", so a shared text prefix is not
    // enough, while "..b" is an ordinary name. An absolute folder with a relative path gives an
    // empty result, which counts as outside.
    const Row rows[] = {
        {"/data/app", "/data/app/a/b.json", true},
        {"/data/app", "/data/app", true},
        {"/data/app/", "/data/app/a", true},
        {"/data/app", "/data/app/./a", true},
        {"/data/app", "/data/app/a/../b", true},
        {"/data/app", "/data/app/..b", true},
        {"/data/app", "/data/application", false},
        {"/data/app", "/data", false},
        {"/data/app", "/data/app/../secret", false},
        {"/data/app", "/data/app/a/../../secret", false},
        {"/data/app", "/etc/hostname", false},
        {"/data/app", "relative/a", false},
        {"data", "data/a", true},
        {"data", "data/../x", false},
        {"", "a/b", true},
        {"", "../a", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsLexicallyInside(r.folder, r.path), r.inside) << r.folder << " : " << r.path;
}

TEST(PathInside, ResolvedCheckRefusesLinksThatLeadOut) {
    TempDir dir;
    fs::path root = fs::path(dir.path) / "root";
    WriteFile(root / "inside.txt", "in");
    WriteFile(fs::path(dir.path) / "outside.txt", "out");
    fs::create_directories(root / "sub");
    fs::create_symlink(fs::path(dir.path) / "outside.txt", root / "away.txt");
    // Points above the root: "up/outside.txt" ends outside, but "up/root/inside.txt" goes out and
    // comes back in.
    fs::create_symlink(fs::path(dir.path), root / "up");
    fs::create_symlink(root / "inside.txt", root / "sub" / "near.txt");
    // ResolvesInside takes the folder as given, so a temporary folder reached through a link would
    // fail the rows expected to be true.
    fs::path real = fs::canonical(root);

    // By names alone only the ".." one leaves; following links, so do the links that lead out.
    struct Row {
        fs::path path;
        bool byNames, resolved;
    };
    const Row rows[] = {
        {root / "inside.txt", true, true},
        {root / "sub" / "near.txt", true, true},
        {root / "not-there" / "yet.txt", true, true},
        {root / "away.txt", true, false},
        {root / "up" / "outside.txt", true, false},
        {root / "up" / "root" / "inside.txt", true, true},
        {root / ".." / "outside.txt", false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IsLexicallyInside(root, r.path), r.byNames) << r.path;
        EXPECT_EQ(ResolvesInside(real, r.path), r.resolved) << r.path;
    }
}
