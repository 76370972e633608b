#pragma once
// The project's tag names. "Untagged", "MainCamera", "Player", "Respawn", "Finish", "EditorOnly" and
// "GameController" are built in; a project adds its own (the module markers' tags) at start-up.
#include <string>
#include <vector>

class Tags {
public:
    // Adds a tag; adding one that exists (or an empty name) changes nothing and answers false.
    static bool Add(const std::string& name);
    static bool Exists(const std::string& name);
    static std::vector<std::string> All();
};
