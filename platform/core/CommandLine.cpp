/*
 * Holds a list of declared options and walks the words once, handing each option's values to its
 * reader. Flag and Text are options whose readers store into a caller's variable. Declare the
 * options before parsing; words that match none are either collected in m_rest or reported,
 * depending on m_unknown.
 */
#include "platform/core/CommandLine.h"

CommandLine::CommandLine(Unknown unknown, std::string context)
    : m_unknown(unknown), m_context(std::move(context)) {}

CommandLine& CommandLine::Option(const std::string& name, int values, const std::string& help, Reader read,
                                 const std::string& missing) {
    m_options.push_back(
        {name, values, help, std::move(read), missing.empty() ? name + " needs a value" : missing});
    return *this;
}

// The reader keeps a reference, so the variable must still exist when Parse runs. An empty string
// from a reader means success.
CommandLine& CommandLine::Flag(const std::string& name, const std::string& help, bool& set) {
    return Option(name, 0, help, [&set](const std::vector<std::string>&) {
        set = true;
        return std::string();
    });
}

CommandLine& CommandLine::Text(const std::string& name, const std::string& help, std::string& out,
                               const std::string& missing) {
    return Option(
        name, 1, help,
        [&out](const std::vector<std::string>& values) {
            // Parse passes exactly as many values as declared, so the first one exists.
            out = values[0];
            return std::string();
        },
        missing);
}

const CommandLine::Declared* CommandLine::Find(const std::string& name) const {
    // Names must match exactly, and the first declaration wins if two share a name.
    for (const Declared& option : m_options)
        if (option.name == name) return &option;
    return nullptr;
}

bool CommandLine::Parse(const std::vector<std::string>& words, std::string& error) {
    // Only the leftover words start afresh; variables bound to options keep what an earlier parse
    // stored.
    m_rest.clear();
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::vector<std::string> values;
        const Declared* option = Find(word);
        if (!option) {
            // "--name=V" for an option of one value.
            size_t eq = word.find('=');
            if (word.rfind("--", 0) == 0 && eq != std::string::npos) {
                // Splits at the first '=', so "--out=a=b" gives the value "a=b".
                option = Find(word.substr(0, eq));
                if (option && option->values == 1) {
                    values.push_back(word.substr(eq + 1));
                } else {
                    // A flag or an option of several values does not take this form, so the word
                    // counts as unknown.
                    option = nullptr;
                }
            }
        } else {
            // With two values declared, "--size 4" at the end leaves 1 word, fewer than 2, and
            // fails.
            if (words.size() - i - 1 < static_cast<size_t>(option->values)) {
                error = option->missing;
                return false;
            }
            // The next words are taken as they are, even if they begin with "--".
            values.assign(words.begin() + static_cast<long>(i) + 1,
                          words.begin() + static_cast<long>(i) + 1 + option->values);
            // Skips the values; the loop's own step then moves to the word after them.
            i += static_cast<size_t>(option->values);
        }
        if (!option) {
            // Only words starting with "--" can be errors; "-x" or a file name goes to m_rest.
            if (m_unknown == Unknown::Error && word.rfind("--", 0) == 0) {
                error = (m_context.empty() ? "" : m_context + ": ") + "unknown option " + word;
                return false;
            }
            m_rest.push_back(word);
            continue;
        }
        error = option->read(values);
        // Stops at the first failure, but options read before it have already taken effect.
        if (!error.empty()) return false;
    }
    return true;
}

bool CommandLine::Parse(int argc, char** argv, std::string& error) {
    std::vector<std::string> words;
    // Starts at 1 to leave out the program name; a null entry becomes an empty word.
    for (int i = 1; i < argc; ++i) words.push_back(argv[i] ? argv[i] : "");
    return Parse(words, error);
}

std::string CommandLine::Help() const {
    std::string text;
    for (const Declared& option : m_options) text += "  " + option.name + "  " + option.help + "\n";
    return text;
}
