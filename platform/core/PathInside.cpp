#include "platform/core/PathInside.h"

namespace fs = std::filesystem;

bool IsLexicallyInside(const fs::path& folder, const fs::path& path) {
    // Folded first: "a/b/../../x" names no place below "a", whatever its first part says.
    fs::path rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

bool ResolvesInside(const fs::path& folder, const fs::path& path) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(path, ec);
    return !ec && IsLexicallyInside(folder, real);
}
