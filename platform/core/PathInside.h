#pragma once
// Whether a path lies inside a folder (the folder itself counts as inside). Two questions, because
// some callers compare names they already resolved and others must not be led out by a link.
#include <filesystem>

// By the names alone, after "." and ".." are folded away; nothing on the disk is looked at. Meant
// for paths already resolved, or for names that must stay inside whatever the disk holds.
bool IsLexicallyInside(const std::filesystem::path& folder, const std::filesystem::path& path);

// Where the path really leads once links are followed (the missing tail taken as named), against
// `folder` as given, which the caller has resolved. False when the path cannot be resolved.
bool ResolvesInside(const std::filesystem::path& folder, const std::filesystem::path& path);
