// Every component type that a built-in document names must be registered in the `globe` program
// itself: a library that the program does not link shows up here, not as "unknown component type"
// in front of a child.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/Runtime.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Walks the whole document, so types are found at any depth. Only objects with a string "type"
// inside a "components" array count, so an unrelated "type" field elsewhere is left out. For
// example, {"components":[{"type":"Image"}],"x":{"components":[{"type":"Canvas"}]}} gives Canvas
// and Image.
void CollectTypes(const nlohmann::json& j, std::set<std::string>& types) {
    if (j.is_object()) {
        if (auto c = j.find("components"); c != j.end() && c->is_array())
            for (const auto& component : *c)
                if (component.is_object() && component.contains("type") && component["type"].is_string())
                    types.insert(component["type"].get<std::string>());
        for (const auto& [key, value] : j.items()) CollectTypes(value, types);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectTypes(value, types);
    }
}

// Returns what the command writes to standard output. A command that cannot be started gives empty
// text and its exit status is dropped, so the caller has to check for empty output.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

}  // namespace

TEST(BuiltinDocumentTypes, EveryTypeNamedByABuiltinDocumentIsRegisteredInGlobe) {
    std::string globe = GlobeExecutable();
    ASSERT_TRUE(fs::exists(globe)) << "no globe program at " << globe << " (set GLOBE_EXE)";
    std::set<std::string> registered;
    // The quotes keep a path with spaces together as one word for the shell.
    std::istringstream listed(Output("'" + globe + "' --list-types"));
    for (std::string line; std::getline(listed, line);)
        if (!line.empty()) registered.insert(line);
    // Stops here, as an empty list would otherwise report every type of every document as missing.
    ASSERT_FALSE(registered.empty()) << globe << " --list-types printed nothing";

    std::set<std::string> named;
    int documents = 0;
    for (const auto& entry : fs::recursive_directory_iterator(DefaultResourcesPath())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // With exceptions turned off, a file that does not parse gives a discarded value and is
        // skipped instead of ending the test.
        nlohmann::json doc = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false);
        if (doc.is_discarded()) continue;
        std::set<std::string> types;
        CollectTypes(doc, types);
        // Only documents that name at least one type are counted. The check after the loop then
        // fails if the folder holds none, where the loop alone would pass without testing
        // anything.
        if (!types.empty()) ++documents;
        for (const std::string& type : types)
            EXPECT_TRUE(registered.count(type))
                << entry.path() << " names " << type << ", which globe does not register";
        named.insert(types.begin(), types.end());
    }
    EXPECT_GT(documents, 0);
    // The documents reach every layer, so their types come from several libraries.
    for (const char* type :
         {"Canvas", "Image", "ButtonController", "DownloadManagerUI", "SkuSelectionUI", "StartUI"})
        EXPECT_TRUE(named.count(type)) << "no built-in document names " << type;
}
