/*
 * Translates between key names and KeyCode values. KeyCodeName indexes a name table by the enum
 * value. KeyCodeFromName searches that same table first, then a list of short forms, then handles
 * single digits, and gives None when nothing fits. A new key therefore needs its name at the
 * matching place in the table.
 */
#include "platform/input/KeyCode.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/core/AsciiCase.h"

namespace {

// Indexed by the enum value; the order must follow KeyCode.h.
constexpr std::array<const char*, kKeyCodeCount> kNames = {
    "None",    "Escape",    "Return",    "Space",      "Backspace",  "Tab",         "Delete",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "A",          "B",           "C",
    "D",       "E",         "F",         "G",          "H",          "I",           "J",
    "K",       "L",         "M",         "N",          "O",          "P",           "Q",
    "R",       "S",         "T",         "U",          "V",          "W",           "X",
    "Y",       "Z",         "Alpha0",    "Alpha1",     "Alpha2",     "Alpha3",      "Alpha4",
    "Alpha5",  "Alpha6",    "Alpha7",    "Alpha8",     "Alpha9",     "F1",          "F2",
    "F3",      "F4",        "F5",        "F6",         "F7",         "F8",          "F9",
    "F10",     "F11",       "F12",       "LeftShift",  "RightShift", "LeftControl", "RightControl",
    "LeftAlt", "RightAlt",  "Menu",      "Mouse0",     "Mouse1",     "Mouse2",
};

// An initializer list shorter than the enum leaves null pointers at the end of the array, so this
// catches a key added without a name.
static_assert(std::ranges::none_of(kNames, [](const char* n) { return n == nullptr; }), "a key has no name");
// The null check cannot see names that are swapped or shifted, so two entries further down are
// pinned to their enum values.
static_assert(std::string_view(kNames[static_cast<size_t>(KeyCode::Alpha0)]) == "Alpha0");
static_assert(std::string_view(kNames[static_cast<size_t>(KeyCode::LeftShift)]) == "LeftShift");

struct Alias {
    const char* name;
    KeyCode key;
};

// The short names front ends and scripts tend to write.
constexpr Alias kAliases[] = {
    {"esc", KeyCode::Escape},
    {"enter", KeyCode::Return},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow},
    {"back", KeyCode::Escape},
    {"left shift", KeyCode::LeftShift},
    {"right shift", KeyCode::RightShift},
    {"left ctrl", KeyCode::LeftControl},
    {"right ctrl", KeyCode::RightControl},
    {"left alt", KeyCode::LeftAlt},
    {"right alt", KeyCode::RightAlt},
    {"mouse 0", KeyCode::Mouse0},
    {"mouse 1", KeyCode::Mouse1},
    {"mouse 2", KeyCode::Mouse2},
};

}  // namespace

KeyCode KeyCodeFromName(const std::string& name) {
    if (name.empty()) return KeyCode::None;
    // Starts at 1 because "None" gives the same result by falling through to the end.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (EqualsIgnoreCase(name, kNames[static_cast<size_t>(i)])) return static_cast<KeyCode>(i);
    for (const Alias& a : kAliases)
        if (EqualsIgnoreCase(name, a.name)) return a.key;
    // "7" becomes Alpha0 + 7, which relies on the ten digit keys being consecutive. "10" has two
    // characters and stays unknown.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) {
    // The range is checked before indexing, since a cast can put any number in a KeyCode.
    int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCodeCount ? kNames[static_cast<size_t>(i)] : kNames[0];
}
