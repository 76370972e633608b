#pragma once
// The option parser of the programs and of the settings that read the command line. Options are
// declared with their name, the number of values that follow them and a help line; Parse reads the
// words in order:
//   --name            an option of no values
//   --name V1 V2      as many values as declared (any word counts as a value, "--x" too)
//   --name=V          an option of one value
// Words that no option declares go to rest(): positional words, and options meant for another
// reader of the same command line (an undeclared option's values stay there with it, in order).
// A strict parser instead stops at an undeclared "--" word with "CONTEXT: unknown option WORD".
#include <functional>
#include <string>
#include <vector>

class CommandLine {
public:
    // Reads an option's values: "" when they are good, else the error to stop with.
    using Reader = std::function<std::string(const std::vector<std::string>& values)>;
    enum class Unknown { Leave, Error };

    explicit CommandLine(Unknown unknown = Unknown::Leave, std::string context = "");

    // `missing` is the error when the values run out ("NAME needs a value" unless given).
    CommandLine& Option(const std::string& name, int values, const std::string& help, Reader read,
                        const std::string& missing = "");
    CommandLine& Flag(const std::string& name, const std::string& help, bool& set);
    CommandLine& Text(const std::string& name, const std::string& help, std::string& out,
                      const std::string& missing = "");

    // False with `error` at the first option that cannot be read; options before it were read.
    bool Parse(const std::vector<std::string>& words, std::string& error);
    // The words after the program name.
    bool Parse(int argc, char** argv, std::string& error);

    const std::vector<std::string>& rest() const { return m_rest; }
    // One line per option, in the order declared: "  --name  help".
    std::string Help() const;

private:
    struct Declared {
        std::string name;
        int values;
        std::string help;
        Reader read;
        std::string missing;
    };
    const Declared* Find(const std::string& name) const;

    Unknown m_unknown;
    std::string m_context;
    std::vector<Declared> m_options;
    std::vector<std::string> m_rest;
};
