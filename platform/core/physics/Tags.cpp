/*
 * Keeps the tag names in a table held by the current engine, starting from the built-in ones.
 */
#include "platform/core/physics/Tags.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace {
struct TagTable : EngineService {
    std::vector<std::string> names{"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                   "MainCamera", "Player",  "GameController"};
};

TagTable& Table() {
    return Engine::Current().Service<TagTable>();
}
}  // namespace

bool Tags::Add(const std::string& name) {
    // Refusing duplicates here keeps each name in the table once.
    if (name.empty() || Exists(name)) return false;
    Table().names.push_back(name);
    return true;
}

bool Tags::Exists(const std::string& name) {
    auto& names = Table().names;
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> Tags::All() {
    // Returned by value, so a caller's changes do not reach the table.
    return Table().names;
}
